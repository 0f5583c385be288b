// Writes the picture the window dumps (ELEPHANT_WINDOW_DUMP: the window's whole surface as it was
// shown, a PAM file read by PamFile) as a PNG, for the pictures of the window in docs/pictures/.
//
//   elephant_window_png WINDOW.pam PICTURE.png
#include <cstdio>
#include <optional>
#include <string>

#include "tools/PamFile.h"
#include "tools/PngFile.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: elephant_window_png WINDOW.pam PICTURE.png\n");
        return 2;
    }
    std::string failure;
    const std::optional<RgbaImage> image = PamFile::read(argv[1], failure);
    if (!image || !PngFile::write(argv[2], *image, failure)) {
        std::fprintf(stderr, "elephant_window_png: %s\n", failure.c_str());
        return 1;
    }
    return 0;
}
