#pragma once
// While one lives, the leak checker of a sanitized build overlooks what this thread allocates.
// SDL's video drivers keep allocations for the life of the process and unload their libraries at
// quit, so the checker would report them from unknown modules, none of which are this program's.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

class IgnoredLeaks {
  public:
#if defined(__SANITIZE_ADDRESS__)
    IgnoredLeaks() { __lsan_disable(); }
    ~IgnoredLeaks() { __lsan_enable(); }
#else
    IgnoredLeaks() = default;
#endif
    IgnoredLeaks(const IgnoredLeaks&) = delete;
    IgnoredLeaks& operator=(const IgnoredLeaks&) = delete;
};
