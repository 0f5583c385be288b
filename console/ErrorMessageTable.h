#pragma once
// The message of every error code, searched in order; the last entry, 255, matches every code that
// no entry before it names.
#include <cstdint>
#include <string_view>

#include "console/ErrorCode.h"

namespace ErrorMessageTable {
std::string_view messageFor(std::uint8_t code);
inline std::string_view messageFor(ErrorCode code) {
    return messageFor(static_cast<std::uint8_t>(code));
}
}  // namespace ErrorMessageTable
