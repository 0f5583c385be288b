#include <gtest/gtest.h>

#include <vector>

#include "console/host/HostChoice.h"

namespace {
using Host = HostChoice::Host;
using Requested = CommandLine::Host;

struct Case {
    Requested requested;
    bool input;
    bool output;
    bool display;
    Host expected;
};

// An option decides alone; without one the terminal wins when both standard streams are one, the
// window when a display is there, and the terminal, which says it needs one, otherwise.
TEST(HostChoiceTest, OptionThenTerminalThenDisplay) {
    const std::vector<Case> cases = {
        {Requested::Window, true, true, false, Host::Window},
        {Requested::Window, false, false, false, Host::Window},
        {Requested::Terminal, false, false, true, Host::Terminal},
        {Requested::Terminal, true, true, true, Host::Terminal},
        {Requested::Default, true, true, true, Host::Terminal},
        {Requested::Default, true, true, false, Host::Terminal},
        {Requested::Default, false, true, true, Host::Window},
        {Requested::Default, true, false, true, Host::Window},
        {Requested::Default, false, false, true, Host::Window},
        {Requested::Default, false, false, false, Host::Terminal},
        {Requested::Default, true, false, false, Host::Terminal},
    };
    for (const Case& c : cases) {
        const HostChoice::Facts facts{c.input, c.output, c.display};
        EXPECT_EQ(HostChoice::pick(c.requested, facts), c.expected)
            << static_cast<int>(c.requested) << " input " << c.input << " output " << c.output
            << " display " << c.display;
    }
}
}  // namespace
