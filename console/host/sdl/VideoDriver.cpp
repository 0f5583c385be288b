/*
 * Answers questions about a video driver from its name alone, looked up without regard to case in
 * fixed lists or in the caller's comma-separated one. It reads no environment and keeps no state.
 */
#include "console/host/sdl/VideoDriver.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {
constexpr std::array<std::string_view, 3> Visible = {"x11", "wayland", "kmsdrm"};
constexpr std::array<std::string_view, 2> Waiting = {"x11", "wayland"};
constexpr std::array<std::string_view, 2> WithoutInput = {"offscreen", "dummy"};

// SDL compares its drivers' names without regard to case.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast is needed because tolower is undefined for negative char values other
               // than EOF.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

template <std::size_t Count>
bool among(std::string_view driver, const std::array<std::string_view, Count>& names) {
    return std::any_of(names.begin(), names.end(),
                       [driver](std::string_view name) { return sameName(driver, name); });
}

bool isSet(const char* value) { return value != nullptr && *value != '\0'; }

bool named(std::string_view driver, std::string_view list) {
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        // Without a comma, find gives npos and substr takes the whole remainder, so the last name
        // is compared too.
        if (sameName(driver, list.substr(0, comma))) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}
}  // namespace

namespace VideoDriver {
std::string choices(const char* display, const char* waylandDisplay) {
    std::string list;
    if (isSet(display)) list += "x11,";
    if (isSet(waylandDisplay)) list += "wayland,";
    // Ending on kmsdrm keeps the list from being empty or ending in a comma: DISPLAY alone gives
    // "x11,kmsdrm".
    return list + "kmsdrm";
}

bool shows(std::string_view driver, const char* requested) {
    // An empty name would otherwise match an empty item, as in "x11,,dummy".
    if (driver.empty()) return false;
    return among(driver, Visible) || (requested != nullptr && named(driver, requested));
}

bool waitsForEvents(std::string_view driver) { return among(driver, Waiting); }

// A driver missing from the list counts as reading input.
bool readsInput(std::string_view driver) { return !among(driver, WithoutInput); }
}  // namespace VideoDriver
