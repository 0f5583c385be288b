/*
 * Has a Presenter turn grid, cursor and current terminal size into bytes and writes them out,
 * passing on any redraw request first so that it counts for the same frame.
 */
#include "console/terminal/Display.h"

#include "console/Terminal.h"
#include "console/terminal/Presenter.h"

Display::Display(Terminal& terminal)
    : terminal_(terminal), presenter_(std::make_unique<Presenter>(terminal.charset())) {}

// Defined here because the unique_ptr needs the complete Presenter to delete it, and the header
// only declares that class.
Display::~Display() = default;

bool Display::present(const ScreenGrid& grid, const Cursor& cursor) {
    if (terminal_.takeRedrawRequest()) presenter_->requestRedraw();
    const Presenter::Frame frame = presenter_->frame(grid, cursor, terminal_.size());
    if (!frame.bytes.empty()) terminal_.write(frame.bytes);
    return frame.changed;
}

void Display::finish(const ScreenGrid& grid, const Cursor& cursor) {
    if (terminal_.takeRedrawRequest()) presenter_->requestRedraw();
    const std::string bytes = presenter_->finish(grid, cursor, terminal_.size());
    terminal_.write(bytes);
}
