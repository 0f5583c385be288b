// Writes the game's icon (console/raster/IconPicture: the elephant "@╦╦" and the herder behind it,
// "  δ", in the PC's text-mode font) as a SIZE by SIZE PNG, the picture enlarged by the largest
// whole factor that fits (below the picture's own size, the whole of it reduced). SIZE lies
// between 1 and 1024.
//
//   elephant_icon SIZE FILE.png      e.g. elephant_icon 64 docs/elephant.png
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "console/raster/IconPicture.h"
#include "tools/PngFile.h"

namespace {
constexpr int MinSize = 1;
constexpr int MaxSize = 1024;

// The whole argument as a number, or 0.
int sizeOf(std::string_view text) {
    int size = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    return error == std::errc{} && end == text.data() + text.size() ? size : 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: elephant_icon SIZE FILE.png\n");
        return 2;
    }
    const int size = sizeOf(argv[1]);
    if (size < MinSize || size > MaxSize) {
        std::fprintf(stderr, "elephant_icon: SIZE must lie in %d..%d\n", MinSize, MaxSize);
        return 2;
    }
    std::string failure;
    if (!PngFile::write(argv[2], IconPicture::draw(size), failure)) {
        std::fprintf(stderr, "elephant_icon: %s\n", failure.c_str());
        return 1;
    }
    return 0;
}
