#include "tools/PngFile.h"

#include <png.h>

#include <cstring>

namespace PngFile {
namespace {
// libpng's description of an 8-bit RGBA picture; its opaque part set up by the library's calls.
png_image describe() {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    return image;
}

// The bytes from one row to the next, in libpng's units: one byte for each of the four components.
png_int_32 rowStride(const RgbaImage& image) { return static_cast<png_int_32>(image.pitch()); }
}  // namespace

bool write(const std::string& path, const RgbaImage& image, std::string& failure) {
    png_image png = describe();
    png.width = static_cast<png_uint_32>(image.width());
    png.height = static_cast<png_uint_32>(image.height());
    png.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&png, path.c_str(), 0, image.bytes(), rowStride(image), nullptr) ==
        0) {
        failure = "cannot write " + path + ": " + png.message;
        return false;
    }
    return true;
}

std::optional<RgbaImage> read(const std::string& path, std::string& failure) {
    png_image png = describe();
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        failure = "cannot read " + path + ": " + png.message;
        return std::nullopt;
    }
    if (png.width > static_cast<png_uint_32>(MaxSide) ||
        png.height > static_cast<png_uint_32>(MaxSide)) {
        png_image_free(&png);
        failure = path + " is larger than " + std::to_string(MaxSide) + " pixels on a side";
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGBA;
    RgbaImage image(static_cast<int>(png.width), static_cast<int>(png.height));
    if (png_image_finish_read(&png, nullptr, image.row(0), rowStride(image), nullptr) == 0) {
        failure = "cannot decode " + path + ": " + png.message;
        return std::nullopt;
    }
    return image;
}
}  // namespace PngFile
