/*
 * Writes its message in three unbuffered pieces and aborts whatever became of them, so a refused
 * claim never returns.
 */
#include "console/host/SoleInstance.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {
void say(const char* text) noexcept {
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, text, std::strlen(text));
}
}  // namespace

void SoleInstance::secondOne(const char* kind) noexcept {
    say("elephant: a second ");
    say(kind);
    say(" while one lives\n");
    std::abort();
}
