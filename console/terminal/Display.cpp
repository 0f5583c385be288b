/*
 * Runs the screen's grid and cursor and the terminal's current size through a Presenter, then
 * writes the bytes it returns to the terminal.
 */
#include "console/terminal/Display.h"

#include "console/Terminal.h"
#include "console/TextScreen.h"
#include "console/terminal/Presenter.h"

Display::Display(const TextScreen& screen, Terminal& terminal)
    : screen_(screen),
      terminal_(terminal),
      presenter_(std::make_unique<Presenter>(terminal.charset())) {}

// Defined here because the header only forward-declares Presenter, and unique_ptr needs the
// complete type to delete it.
Display::~Display() = default;

bool Display::present() {
    // Must come before the frame is built, so that a pending redraw request applies to this frame.
    if (terminal_.takeRedrawRequest()) presenter_->requestRedraw();
    const Presenter::Frame frame =
        presenter_->frame(screen_.grid(), screen_.cursor(), terminal_.size());
    if (!frame.bytes.empty()) terminal_.write(frame.bytes);
    return frame.changed;
}

void Display::finish() {
    if (terminal_.takeRedrawRequest()) presenter_->requestRedraw();
    const std::string bytes =
        presenter_->finish(screen_.grid(), screen_.cursor(), terminal_.size());
    terminal_.write(bytes);
}
