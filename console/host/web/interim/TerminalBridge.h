#pragma once
// INTERIM, while the console still builds its display and key source over a Terminal: the page as
// that terminal. Whatever the display writes only means the grid changed, so the page's
// presentation draws it; the page's key events come back as the xterm sequences the key decoder
// knows; every wait is the page's. To be deleted once the console takes a presentation and a key
// source as ports, when the page's own key source (over the shared key table) replaces it.
#include <string>

#include "console/Terminal.h"

class Presentation;
class WebWait;
struct WebKeyEvent;

class TerminalBridge final : public Terminal {
  public:
    explicit TerminalBridge(WebWait& wait);

    // Where write() sends the grid; set once the screen exists.
    void showOn(Presentation& presentation) { presentation_ = &presentation; }

    void enterProgramMode() override {}
    void restore() override {}
    void write(std::string_view bytes) override;
    TerminalSize size() override { return {}; }
    bool takeRedrawRequest() override { return false; }
    std::string readInput(std::int64_t deadlineNs) override;

    // The bytes an xterm sends for this key event; none for a release or a key it has no bytes for.
    static std::string bytesOf(const WebKeyEvent& event);

  private:
    WebWait& wait_;
    Presentation* presentation_ = nullptr;
};
