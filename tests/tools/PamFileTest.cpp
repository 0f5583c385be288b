#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/PatternedImage.h"
#include "tests/support/ScratchDirectory.h"
#include "tools/PamFile.h"

namespace {
// The header the window writes before its picture's bytes.
std::string header(int width, int height, int depth = 4, int maxValue = 255,
                   std::string_view type = "RGB_ALPHA") {
    return "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " + std::to_string(height) +
           "\nDEPTH " + std::to_string(depth) + "\nMAXVAL " + std::to_string(maxValue) +
           "\nTUPLTYPE " + std::string(type) + "\nENDHDR\n";
}

std::string bytesOf(const RgbaImage& image) {
    return {reinterpret_cast<const char*>(image.bytes()),
            image.pitch() * static_cast<std::size_t>(image.height())};
}
}  // namespace

// A file in the window's form reads back as the picture written into it, every pixel and alpha.
TEST(PamFileTest, ReadsTheWindowsPicture) {
    const ScratchDirectory scratch;
    for (const RgbaImage& image : {patterned(1, 1), patterned(37, 11), patterned(1440, 1080)}) {
        scratch.write("window.pam", header(image.width(), image.height()) + bytesOf(image));
        std::string failure;
        const std::optional<RgbaImage> back = PamFile::read("window.pam", failure);
        ASSERT_TRUE(back.has_value()) << failure;
        EXPECT_TRUE(*back == image) << image.width() << "x" << image.height();
    }
}

// Every other file is refused with a line that names it: none, another format, another depth,
// range or tuple type, no size, a side too large, no end to the header, too few bytes.
TEST(PamFileTest, RefusesEveryOtherFile) {
    const ScratchDirectory scratch;
    const std::string pixels = bytesOf(patterned(2, 2));
    const struct {
        const char* name;
        std::optional<std::string> bytes;
    } cases[] = {
        {"missing", std::nullopt},
        {"a plain PPM", "P6\n2 2\n255\n" + pixels},
        {"three channels", header(2, 2, 3) + pixels},
        {"16-bit", header(2, 2, 4, 65535) + pixels + pixels},
        {"grey with alpha", header(2, 2, 4, 255, "GRAYSCALE_ALPHA") + pixels},
        {"no width", header(0, 2) + pixels},
        {"too wide", header(PamFile::MaxSide + 1, 1) + pixels},
        {"no end of header", "P7\nWIDTH 2\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\n"},
        {"short", header(2, 2) + pixels.substr(0, pixels.size() - 1)},
    };
    for (const auto& [name, bytes] : cases) {
        if (bytes) scratch.write("picture.pam", *bytes);
        std::string failure;
        EXPECT_FALSE(PamFile::read(bytes ? "picture.pam" : "absent.pam", failure).has_value())
            << name;
        EXPECT_NE(failure.find(".pam"), std::string::npos) << name << ": " << failure;
    }
}
