/*
 * Parses a PAM header line by line, checks it against the one accepted form, then reads the pixel
 * rows straight into the image. Each failure sets the message and returns no picture.
 */
#include "tools/PamFile.h"

#include <fstream>
#include <sstream>

namespace {
constexpr int Depth = 4;
constexpr int MaxValue = 255;
constexpr const char* TupleType = "RGB_ALPHA";
}  // namespace

std::optional<RgbaImage> PamFile::read(const std::string& path, std::string& failure) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        failure = "cannot read " + path;
        return std::nullopt;
    }
    std::string line;
    if (!std::getline(in, line) || line != "P7") {
        failure = path + " is no PAM file";
        return std::nullopt;
    }
    // Zero fails the check below, so a field the header leaves out is refused like a wrong one.
    int width = 0;
    int height = 0;
    int depth = 0;
    int maxValue = 0;
    std::string type;
    bool ended = false;
    while (std::getline(in, line)) {
        // getline has also taken the newline after ENDHDR, which leaves the stream at the first
        // pixel byte.
        if (line == "ENDHDR") {
            ended = true;
            break;
        }
        std::istringstream field(line);
        std::string name;
        field >> name;
        if (name == "WIDTH") field >> width;
        if (name == "HEIGHT") field >> height;
        if (name == "DEPTH") field >> depth;
        if (name == "MAXVAL") field >> maxValue;
        if (name == "TUPLTYPE") field >> type;
    }
    if (!ended) {
        failure = path + " has no end to its header";
        return std::nullopt;
    }
    // Checked before the image is built, so a header with WIDTH 20000 is refused before its pixels
    // are allocated.
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide || depth != Depth ||
        maxValue != MaxValue || type != TupleType) {
        failure = path + " is not an 8-bit RGBA picture of at most " + std::to_string(MaxSide) +
                  " on a side";
        return std::nullopt;
    }
    RgbaImage image(width, height);
    for (int y = 0; y < height; ++y) {
        in.read(reinterpret_cast<char*>(image.row(y)), static_cast<std::streamsize>(image.pitch()));
    }
    // A short read sets the fail state and later reads then do nothing, so one check covers every
    // row.
    if (!in) {
        failure = path + " ends before its picture does";
        return std::nullopt;
    }
    return image;
}
