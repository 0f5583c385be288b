#pragma once
// Where the loader placed this program's code: the first byte of the executable's image, which the
// fatal report's positions count from.
#include <cstdint>

class HostProgramImage {
  public:
    static std::uintptr_t codeStart() noexcept;
};
