#pragma once
// Marks the game's entry into a console service, so that a fatal report can name the return point
// of that call. Only the outermost entry counts: services that call each other keep the game's
// call.
#include <cstdint>

class ServiceCall {
  public:
    explicit ServiceCall(const void* returnAddress) noexcept;
    ~ServiceCall();
    ServiceCall(const ServiceCall&) = delete;
    ServiceCall& operator=(const ServiceCall&) = delete;

    // The return point of the outermost service call under way, as an offset from the start of the
    // program's code; 0 when none is under way.
    static std::uint32_t position() noexcept;
    // The offset of any code address from the start of the program's code.
    static std::uint32_t offsetOf(const void* address) noexcept;
    // Where the program's code starts in memory, as the host found it; until it is set, offsets
    // are counted from address 0. Set once, before the first service call.
    static void setCodeStart(std::uintptr_t start) noexcept;
};

// Opens a console service: the first statement of every public operation that can fail. The
// operation must not be inlined into its caller (console sources are their own translation units).
#define CONSOLE_SERVICE ServiceCall serviceCall_(__builtin_return_address(0))
