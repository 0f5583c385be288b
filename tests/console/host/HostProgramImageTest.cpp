#include <gtest/gtest.h>

#include <cstdint>

#include "console/host/HostProgramImage.h"

namespace {
// A function of this test program, which lies in its code.
[[gnu::noinline]] int probe() { return 1; }

// The code start lies at or below the program's own code, close enough that every code address
// has a 32-bit offset from it; it is the same on every call.
TEST(HostProgramImageTest, CodeStartIsTheStartOfThisProgram) {
    const std::uintptr_t start = HostProgramImage::codeStart();
    const auto code = reinterpret_cast<std::uintptr_t>(&probe);
    EXPECT_LE(start, code);
    EXPECT_LT(code - start, std::uintptr_t{1} << 32);
    EXPECT_EQ(HostProgramImage::codeStart(), start);
}
}  // namespace
