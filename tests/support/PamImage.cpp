/*
 * Turns a PAM file into a picture in memory and describes how two pictures differ. Reading checks
 * the signature, the header fields and the exact byte count before it copies pixels. Comparing
 * checks the sizes first, so one pair of coordinates is valid in both pictures.
 */
#include "tests/support/PamImage.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace PamImage {
namespace {
constexpr std::string_view EndOfHeader = "ENDHDR\n";
}  // namespace

std::optional<RgbaImage> read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t end = bytes.find(EndOfHeader);
    if (!bytes.starts_with("P7\n") || end == std::string::npos) return std::nullopt;
    // Starts after the three signature bytes and stops before the end marker, leaving name and
    // value pairs split by whitespace.
    std::istringstream header(bytes.substr(3, end - 3));
    std::map<std::string, std::string> fields;
    std::string name;
    std::string value;
    while (header >> name >> value) fields[name] = value;
    // A field absent from the header reads as an empty string here and is refused like a wrong
    // value.
    if (fields["DEPTH"] != "4" || fields["MAXVAL"] != "255" || fields["TUPLTYPE"] != "RGB_ALPHA") {
        return std::nullopt;
    }
    const int width = std::stoi(fields["WIDTH"]);
    const int height = std::stoi(fields["HEIGHT"]);
    RgbaImage image(width, height);
    const std::size_t start = end + EndOfHeader.size();
    const std::size_t size = image.pitch() * static_cast<std::size_t>(height);
    // Missing and surplus bytes are both refused, so the copy below cannot run past the file's
    // data.
    if (bytes.size() != start + size) return std::nullopt;
    std::copy_n(bytes.data() + start, size, reinterpret_cast<char*>(image.row(0)));
    return image;
}

std::string difference(const RgbaImage& expected, const RgbaImage& actual, Box ignored) {
    if (expected.width() != actual.width() || expected.height() != actual.height()) {
        return "sizes differ: " + std::to_string(expected.width()) + "x" +
               std::to_string(expected.height()) + " expected, " + std::to_string(actual.width()) +
               "x" + std::to_string(actual.height()) + " shown";
    }
    int differing = 0;
    // The bounds start inside out so that the first differing pixel sets all four: a lone one at
    // (3, 5) gives x 3 to 3, y 5 to 5.
    int left = expected.width();
    int top = expected.height();
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            // The far edges are exclusive: x 8 with width 16 skips columns 8 to 23, and the
            // default box of zero size skips nothing.
            if (x >= ignored.x && x < ignored.x + ignored.width && y >= ignored.y &&
                y < ignored.y + ignored.height) {
                continue;
            }
            if (expected.pixel(x, y) == actual.pixel(x, y)) continue;
            ++differing;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (differing == 0) return {};
    return std::to_string(differing) + " pixels differ, within x " + std::to_string(left) + " to " +
           std::to_string(right) + ", y " + std::to_string(top) + " to " + std::to_string(bottom);
}
}  // namespace PamImage
