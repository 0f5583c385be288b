#include <gtest/gtest.h>

#include "console/Termination.h"
#include "tests/support/FakeSignals.h"

namespace {
// The check runs the end on every look while the signals hold a request and never before; one
// built empty looks at no signals and ends nothing.
TEST(TerminationCheckTest, RunsTheEndOnlyOnARequest) {
    FakeSignals signals;
    int ends = 0;
    const Termination termination(signals, [&ends] { ++ends; });
    termination.check();
    EXPECT_EQ(ends, 0);
    signals.requestTermination();
    termination.check();
    termination.check();
    EXPECT_EQ(ends, 2);
    const Termination none;
    none.check();
    EXPECT_EQ(ends, 2);
}
}  // namespace
