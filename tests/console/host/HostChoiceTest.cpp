#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "console/host/HostChoice.h"

namespace {
using Host = HostChoice::Host;
constexpr std::optional<Host> None = std::nullopt;

struct Case {
    std::optional<Host> requested;
    bool input;
    bool output;
    bool display;
    Host expected;
};

// An option decides alone; without one the terminal wins when both standard streams are one, the
// window when a display is there, and the terminal, which says it needs one, otherwise.
TEST(HostChoiceTest, OptionThenTerminalThenDisplay) {
    const std::vector<Case> cases = {
        {Host::Window, true, true, false, Host::Window},
        {Host::Window, false, false, false, Host::Window},
        {Host::Terminal, false, false, true, Host::Terminal},
        {Host::Terminal, true, true, true, Host::Terminal},
        {None, true, true, true, Host::Terminal},
        {None, true, true, false, Host::Terminal},
        {None, false, true, true, Host::Window},
        {None, true, false, true, Host::Window},
        {None, false, false, true, Host::Window},
        {None, false, false, false, Host::Terminal},
        {None, true, false, false, Host::Terminal},
    };
    for (const Case& c : cases) {
        const HostChoice::Facts facts{c.input, c.output, c.display};
        EXPECT_EQ(HostChoice::pick(c.requested, facts), c.expected)
            << (c.requested ? static_cast<int>(*c.requested) : -1) << " input " << c.input
            << " output " << c.output << " display " << c.display;
    }
}
}  // namespace
