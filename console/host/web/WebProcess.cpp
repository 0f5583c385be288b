#include "console/host/web/WebProcess.h"

#include <cstdio>

#include "console/host/web/WebPage.h"

void WebProcess::exit(int status) {
    std::fflush(nullptr);
    WebPage::ended(status);
    // The runtime's own exit would throw through the browser's event loop; a program that never
    // resumes ends as cleanly, and nothing of it needs undoing.
    WebPage::halt();
}

void WebProcess::replaceWith(const std::string&, const std::vector<std::string>&) {}

void WebProcess::writeStandardOutput(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}
