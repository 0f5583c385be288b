#include "console/host/HostProgramImage.h"

// Provided by the linker at the first byte of the executable's image; the name is the linker's.
// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" const char __executable_start;

std::uintptr_t HostProgramImage::codeStart() noexcept {
    return reinterpret_cast<std::uintptr_t>(&__executable_start);
}
