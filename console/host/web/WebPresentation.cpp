#include "console/host/web/WebPresentation.h"

#include "console/TextScreen.h"
#include "console/host/web/FrameSource.h"
#include "console/host/web/WebPage.h"

WebPresentation::WebPresentation(const TextScreen& screen, FrameSource& frames)
    : screen_(screen), frames_(frames) {}

bool WebPresentation::present() {
    const FrameRows rows = frames_.draw(screen_.grid(), screen_.cursor());
    if (rows.count == 0) return false;
    WebPage::showFrame(frames_.pixels(), FrameSource::Width, FrameSource::Height, rows.first,
                       rows.count);
    return true;
}
