// Draws the pictures the page's canvas must show, with the page's own text-mode rasterizer, from
// screens built by the game's rules independently of the game (the end-to-end tests' models): the
// title, the round as set up, the round after one step left, the round after a herding script, and
// the screen F10 leaves. Each picture is its raw RGBA bytes, NAME.rgba in the output folder;
// pictures.json says their size, the script, and the cells of the round's clock, whose digits no
// model follows. Built for Node with the page's toolchain and run by the browser tests.
// Usage: node elephant_web_pictures.js TEXTS_FILE OUTPUT_FOLDER
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "console/ScreenGrid.h"
#include "console/raster/TextModeRasterizer.h"
#include "tests/e2e/HerdModel.h"
#include "tests/e2e/HerdingScripts.h"
#include "tests/e2e/ScreenModel.h"
#include "tests/e2e/TextLinesFixture.h"

namespace {
// The herder's step of the single-step picture, and the herding script of the longer one.
constexpr Step SingleStep = Step::Left;
constexpr std::string_view HerdingScript = ElephantThreeIn;

ScreenGrid gridOf(const ScreenModel& screen) {
    ScreenGrid grid;
    for (int row = 1; row <= ScreenGrid::Rows; ++row) {
        for (int column = 1; column <= ScreenGrid::Columns; ++column) {
            grid.at(row, column) = Cell{screen.at(row, column), ScreenGrid::Attribute};
        }
    }
    return grid;
}

bool writeFile(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// The screen drawn afresh, the cursor lit when it is visible, as NAME.rgba.
bool writePicture(const std::string& folder, const std::string& name, const ScreenModel& screen,
                  bool cursorVisible) {
    TextModeRasterizer rasterizer;
    const Cursor cursor{screen.cursorRow(), screen.cursorColumn(), cursorVisible};
    rasterizer.render(gridOf(screen), cursor, true);
    const RgbaImage& frame = rasterizer.frame();
    const std::string_view bytes(reinterpret_cast<const char*>(frame.bytes()),
                                 frame.pitch() * static_cast<std::size_t>(frame.height()));
    return writeFile(folder + "/" + name + ".rgba", bytes);
}

std::string manifest() {
    const CellSpan clock = HerdModel::Timer;
    const int x = (clock.firstColumn - 1) * TextModeRasterizer::CellWidth;
    const int y = (clock.row - 1) * TextModeRasterizer::CellHeight;
    const int width = (clock.lastColumn - clock.firstColumn + 1) * TextModeRasterizer::CellWidth;
    return "{\"width\": " + std::to_string(TextModeRasterizer::Width) +
           ", \"height\": " + std::to_string(TextModeRasterizer::Height) +
           ", \"clock\": {\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) +
           ", \"width\": " + std::to_string(width) +
           ", \"height\": " + std::to_string(TextModeRasterizer::CellHeight) + "}, \"script\": \"" +
           std::string(HerdingScript) + "\"}\n";
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: elephant_web_pictures TEXTS_FILE OUTPUT_FOLDER\n");
        return 2;
    }
    const std::optional<TextLinesFixture> texts = TextLinesFixture::fromFile(argv[1]);
    if (!texts) {
        std::fprintf(stderr, "%s: not a text file the models can take line by line\n", argv[1]);
        return 1;
    }
    const std::string folder = argv[2];

    HerdModel round(texts->statusLines());
    HerdModel stepped = round;
    stepped.press(SingleStep);
    HerdModel herded = round;
    for (const Step step : stepsOf(HerdingScript)) herded.press(step);
    // F10 clears the screen, ends the line and shows the cursor.
    ScreenModel ended;
    ended.clear();
    ended.print("", true);

    const bool written = writePicture(folder, "title", titleModel(*texts), false) &&
                         writePicture(folder, "round", round.screen(), false) &&
                         writePicture(folder, "stepped", stepped.screen(), false) &&
                         writePicture(folder, "herded", herded.screen(), false) &&
                         writePicture(folder, "ended", ended, true) &&
                         writeFile(folder + "/pictures.json", manifest());
    if (!written) {
        std::fprintf(stderr, "cannot write the pictures into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
