#include <gtest/gtest.h>

#include <thread>

#include "console/MonotonicClock.h"
#include "console/host/sdl/FutexWord.h"

namespace {
// A thread waiting without limit on the count it saw returns once another thread steps it,
// whether the step comes before its wait or during it.
TEST(FutexWordTest, AStepWakesAWaiter) {
    FutexWord word;
    const std::uint32_t seen = word.value();
    std::thread waiter([&] {
        while (word.value() == seen) word.wait(seen, Never);
    });
    word.step();
    waiter.join();
    EXPECT_EQ(word.value(), seen + 1);
}

// A wait with a limit on an unchanged count comes back by itself; set wakes as step does.
TEST(FutexWordTest, AWaitWithALimitReturnsAndSetWakes) {
    FutexWord word;
    word.wait(word.value(), 1'000'000);
    std::thread waiter([&] {
        while (word.value() != 7) word.wait(word.value(), Never);
    });
    word.set(7);
    waiter.join();
    EXPECT_EQ(word.value(), 7u);
}
}  // namespace
