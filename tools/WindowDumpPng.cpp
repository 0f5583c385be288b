// Writes the picture the window dumps (ELEPHANT_WINDOW_DUMP: a PAM file of 8-bit RGBA, the window's
// whole surface as it was shown) as a PNG, for the pictures of the window in docs/pictures/. Only
// that one form is read: P7 with WIDTH, HEIGHT, DEPTH 4, MAXVAL 255 and TUPLTYPE RGB_ALPHA.
//
//   elephant_window_png WINDOW.pam PICTURE.png
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "console/raster/RgbaImage.h"
#include "tools/PngFile.h"

namespace {
constexpr int Depth = 4;
constexpr int MaxValue = 255;

// The dump's picture; false when the file is missing or not of the window's form.
bool readDump(const char* path, RgbaImage& image, std::string& failure) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        failure = std::string("cannot read ") + path;
        return false;
    }
    std::string line;
    std::getline(in, line);
    if (line != "P7") {
        failure = std::string(path) + " is no PAM file";
        return false;
    }
    int width = 0;
    int height = 0;
    int depth = 0;
    int maxValue = 0;
    std::string type;
    while (std::getline(in, line) && line != "ENDHDR") {
        std::istringstream field(line);
        std::string name;
        field >> name;
        if (name == "WIDTH") field >> width;
        if (name == "HEIGHT") field >> height;
        if (name == "DEPTH") field >> depth;
        if (name == "MAXVAL") field >> maxValue;
        if (name == "TUPLTYPE") field >> type;
    }
    if (width <= 0 || height <= 0 || width > PngFile::MaxSide || height > PngFile::MaxSide ||
        depth != Depth || maxValue != MaxValue || type != "RGB_ALPHA") {
        failure = std::string(path) + " is not the window's 8-bit RGBA picture";
        return false;
    }
    image = RgbaImage(width, height);
    for (int y = 0; y < height; ++y) {
        in.read(reinterpret_cast<char*>(image.row(y)), static_cast<std::streamsize>(image.pitch()));
    }
    if (!in) {
        failure = std::string(path) + " ends before its picture does";
        return false;
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: elephant_window_png WINDOW.pam PICTURE.png\n");
        return 2;
    }
    RgbaImage image(1, 1);
    std::string failure;
    if (!readDump(argv[1], image, failure) || !PngFile::write(argv[2], image, failure)) {
        std::fprintf(stderr, "elephant_window_png: %s\n", failure.c_str());
        return 1;
    }
    return 0;
}
