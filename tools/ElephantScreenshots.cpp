// Draws the README's two pictures of the game: the title screen and a round in play. Each is the
// real game run from its start on the null host over the given texts, with scripted keys; the last
// frame it presented is drawn by the window's text-mode rasterizer and written as a PNG twice: as
// the PC's 4:3 monitor showed it (1440x1080, the window's default picture) and in square pixels,
// enlarged twice (1440x800, the pixel-exact picture the tests compare). No display, terminal or
// sound device is needed, and the same texts give the same files.
//
//   elephant_screenshots TEXTS TITLE.png ROUND.png TITLE-SQUARE.png ROUND-SQUARE.png
//   e.g. elephant_screenshots elephant.led docs/title.png docs/round.png docs/title-square.png
//        docs/round-square.png
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/KeyCodes.h"
#include "console/ProcessHost.h"
#include "console/ScreenGrid.h"
#include "console/Signals.h"
#include "console/host/null/NullHost.h"
#include "console/raster/AspectScaler.h"
#include "console/raster/ImageScaler.h"
#include "console/raster/TextModeRasterizer.h"
#include "game/Game.h"
#include "tools/PngFile.h"

namespace {
// Each pixel of the 720x400 frame a 2x2 square: 1440x800, crisp on a page that shows it at half
// size on a dense screen and large enough at full size on a plain one.
constexpr int Enlargement = 2;
// The 4:3 picture a 1920x1080 screen shows: each pixel two across, 1.35 times as tall.
constexpr int FourByThreeWidth = 1440;
constexpr int FourByThreeHeight = 1080;

// The name the game reads its texts by.
constexpr const char* TextsName = "elephant.led";

// Polls after each herding key, a brisk player's pace of seven keys a second at the null host's
// 70 frames a second, and time for an elephant in flight to come to rest (8 passes at most).
constexpr int PollsAfterEachKey = 10;

// The herding keys of the round ("U", "D", "L", "R" for the arrows) from the start layout: the
// herder goes round the pen and drives the elephant above it in through the opening into the pen's
// bottom left corner, the other three left where they stood.
constexpr std::string_view RoundMoves = "UUUURRRRRRRRRRUUUUUULLLLLLLLLLLLLDDDDDDDR";

constexpr KeyPair Space{' ', 0x39};

// Thrown in place of the program's end, so that the tool goes on to draw what it left.
struct ProgramEnded {
    int status = 0;
};
// Thrown in place of a start of another program, which neither script asks for.
struct ProgramReplaced {
    std::string path;
};

// The tool's process: the end and a hand-over throw back to the run instead of leaving; no
// arguments; the standard output kept for the report of a run that went wrong.
class ShotProcess final : public ProcessHost {
  public:
    [[noreturn]] void exit(int status) override { throw ProgramEnded{status}; }
    void replaceWith(const std::string& path, const std::vector<std::string>&) override {
        throw ProgramReplaced{path};
    }
    const std::vector<std::string>& arguments() const override { return arguments_; }
    void writeStandardOutput(std::string_view bytes) override { output += bytes; }

    std::string output;

  private:
    std::vector<std::string> arguments_;
};

// The tool's signals: no break ever comes; the end of the script asks for the program's end as a
// termination request would.
class ShotSignals final : public Signals {
  public:
    void install(const BreakHooks&) override {}
    bool terminationPending() const noexcept override { return requested_; }
    void putBack() override {}
    void request() { requested_ = true; }

  private:
    bool requested_ = false;
};

// The frame on the display when the script ran out.
struct Frame {
    ScreenGrid grid;
    Cursor cursor;
};

// Runs the game from its start over the texts with these keys; when they are used up, keeps the
// frame just presented and ends the program with a termination request. Empty, with the reason on
// the standard error, when the run ended otherwise.
std::optional<Frame> play(const std::string& texts, const std::vector<std::optional<KeyPair>>& keys,
                          const char* name) {
    ShotProcess process;
    ShotSignals signals;
    NullHost host(process, signals);
    host.files.write(TextsName, texts);
    host.keys.queue(keys);
    std::optional<Frame> shown;
    host.keys.onUsedUp([&] {
        if (!shown) shown = Frame{host.presentation.grid(), host.presentation.cursor()};
        signals.request();
    });
    host.console.start();
    Game game(host.console);
    std::string failure;
    try {
        game.start();
    } catch (const ProgramEnded& end) {
        if (end.status != 0) failure = "the game ended with status " + std::to_string(end.status);
    } catch (const ProgramReplaced& replaced) {
        failure = "the game handed over to " + replaced.path;
    }
    if (failure.empty() && host.console.terminationKind() != TerminationKind::Normal) {
        failure = "the game ended with a report";
    }
    if (failure.empty() && !shown) failure = "the game ended before its keys were used up";
    if (failure.empty()) return shown;
    std::fprintf(stderr, "elephant_screenshots: %s: %s; its last frame:\n", name, failure.c_str());
    for (int row = 1; row <= ScreenGrid::Rows; ++row) {
        std::fprintf(stderr, "%s\n", host.presentation.row(row).c_str());
    }
    std::fprintf(stderr, "%s", process.output.c_str());
    return std::nullopt;
}

// The title as it stands, before any key.
std::vector<std::optional<KeyPair>> titleKeys() { return {std::nullopt}; }

// The title, the space that starts the round, then the herding keys.
std::vector<std::optional<KeyPair>> roundKeys() {
    std::vector<std::optional<KeyPair>> keys{std::nullopt, Space};
    for (char move : RoundMoves) {
        const std::uint8_t scan = move == 'U'   ? Arrows.up
                                  : move == 'D' ? Arrows.down
                                  : move == 'L' ? Arrows.left
                                                : Arrows.right;
        keys.emplace_back(extendedPair(scan));
        keys.insert(keys.end(), PollsAfterEachKey, std::nullopt);
    }
    return keys;
}

// The frame as the window draws it, the cursor in its blink's lit half: at 4:3, or in square
// pixels enlarged.
RgbaImage picture(const Frame& frame, bool square) {
    TextModeRasterizer rasterizer;
    rasterizer.render(frame.grid, frame.cursor, true);
    if (square) return ImageScaler::scale(rasterizer.frame(), Enlargement);
    AspectScaler scaler(TextModeRasterizer::Width, TextModeRasterizer::Height, FourByThreeWidth,
                        FourByThreeHeight);
    return scaler.scale(rasterizer.frame());
}

bool readFile(const char* path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    bytes = content.str();
    return !in.bad();
}

bool shoot(const std::string& texts, const std::vector<std::optional<KeyPair>>& keys,
           const char* name, const char* path, const char* squarePath) {
    const std::optional<Frame> frame = play(texts, keys, name);
    if (!frame) return false;
    std::string failure;
    if (!PngFile::write(path, picture(*frame, false), failure) ||
        !PngFile::write(squarePath, picture(*frame, true), failure)) {
        std::fprintf(stderr, "elephant_screenshots: %s\n", failure.c_str());
        return false;
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr,
                     "usage: elephant_screenshots TEXTS TITLE.png ROUND.png TITLE-SQUARE.png "
                     "ROUND-SQUARE.png\n");
        return 2;
    }
    std::string texts;
    if (!readFile(argv[1], texts)) {
        std::fprintf(stderr, "elephant_screenshots: cannot read %s\n", argv[1]);
        return 1;
    }
    if (!shoot(texts, titleKeys(), "title", argv[2], argv[4])) return 1;
    if (!shoot(texts, roundKeys(), "round", argv[3], argv[5])) return 1;
    return 0;
}
