#include "console/ServiceCall.h"

// Provided by the linker at the first byte of the executable's image.
extern "C" const char __executable_start;

namespace {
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
    const auto base = reinterpret_cast<std::uintptr_t>(&__executable_start);
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) - base);
}
