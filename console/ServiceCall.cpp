#include "console/ServiceCall.h"

namespace {
// The host sets it at start-up; positions count from it, so that they are the same from run to
// run wherever the loader placed the program.
std::uintptr_t codeStart = 0;
// Per thread, the nesting of service calls and the game's call into the outermost: a report raised
// from anywhere below names that call's place.
thread_local int depth = 0;
thread_local const void* outermost = nullptr;
}  // namespace

ServiceCall::ServiceCall(const void* returnAddress) noexcept {
    if (depth++ == 0) outermost = returnAddress;
}

ServiceCall::~ServiceCall() {
    if (--depth == 0) outermost = nullptr;
}

std::uint32_t ServiceCall::position() noexcept {
    return outermost == nullptr ? 0 : offsetOf(outermost);
}

std::uint32_t ServiceCall::offsetOf(const void* address) noexcept {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) - codeStart);
}

void ServiceCall::setCodeStart(std::uintptr_t start) noexcept { codeStart = start; }
