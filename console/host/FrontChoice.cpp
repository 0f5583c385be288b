/*
 * The device search decides alone; a default-built Choice stands for none.
 */
#include "console/host/FrontChoice.h"

FrontChoice::Choice FrontChoice::choose() {
    if (const std::optional<TerminalDevice> terminal = TerminalDevice::find()) {
        return Choice{Front::Terminal, *terminal};
    }
    return Choice{};
}
