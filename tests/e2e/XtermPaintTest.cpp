#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "tests/e2e/GameSession.h"
#include "tests/e2e/XServer.h"
#include "tests/e2e/XtermWindow.h"

namespace {
constexpr int F1 = 1;
constexpr int F10 = 10;
// Three windows side by side along the top, none under the pointer, which stands in the screen's
// middle, below them, so that none has the focus and every cursor is drawn alike. A cell of the
// largest font is 12 by 24 pixels; these leave room for it and for the windows' borders.
constexpr int CellWidthRoom = 13;
constexpr int CellHeightRoom = 26;
constexpr int WindowRoom = 40;
// A second of the round's timer may turn between the frames compared; the round is then begun
// again, at most this many times.
constexpr int Attempts = 5;
constexpr const char* Font = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// Captures both windows until they are the same pixel for pixel; on failure says where they
// differ.
::testing::AssertionResult sameInTime(XtermWindow& expected, XtermWindow& actual) {
    const auto deadline = std::chrono::steady_clock::now() + XServer::Timeout;
    std::string difference;
    do {
        const auto want = expected.capture();
        const auto got = actual.capture();
        difference =
            !want || !got ? "a window could not be captured" : imageDifference(*want, *got);
        if (difference.empty()) return ::testing::AssertionSuccess();
    } while (std::chrono::steady_clock::now() < deadline);
    return ::testing::AssertionFailure() << difference;
}

std::string timerText(const PtySession& game) {
    return boardRowCodes(game, HerdModel::Timer.row)
        .substr(HerdModel::Timer.firstColumn - 1,
                HerdModel::Timer.lastColumn - HerdModel::Timer.firstColumn + 1);
}

struct XtermCase {
    const char* name;
    int fontSize;
    int rows;
    int columns;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const XtermCase& c, std::ostream* os) { *os << c.name; }

// The game in a pseudo-terminal whose every byte is passed on to a real xterm of the same size,
// and the checks of that window against fresh ones given only the game's bytes of a fresh drawing.
class XtermPaintTest : public ::testing::TestWithParam<XtermCase> {
  protected:
    void SetUp() override {
        if (!XServer::available({"xterm", "xwd"}) || !std::filesystem::exists(Font)) {
            GTEST_SKIP() << "needs Xvfb, xterm, xwd and DejaVu Sans Mono";
        }
        dir.write("elephant.led", texts.fileBytes());
        const XtermCase& c = GetParam();
        spacing = c.columns * CellWidthRoom + WindowRoom;
        server.emplace(3 * spacing, 2 * (c.rows * CellHeightRoom + WindowRoom));
        played.emplace(*server, dir.path(), c.fontSize, c.rows, c.columns, 0, 0);
        PtyOptions options = gameOptions(dir);
        options.rows = c.rows;
        options.columns = c.columns;
        game.emplace(options);
    }

    XtermWindow freshWindow(int x) {
        const XtermCase& c = GetParam();
        return XtermWindow(*server, dir.path(), c.fontSize, c.rows, c.columns, x, 0);
    }

    // What the game sent since the last call goes to the played window.
    void forward() {
        played->write(std::string_view(game->output()).substr(forwarded));
        forwarded = game->bytesOut();
    }
    // The bytes the game sends to make a terminal its own, which a fresh window gets first too.
    std::string enterBytes() const {
        const std::string& start = game->output();
        return start.substr(0, start.find(Erase) + Erase.size());
    }
    // Brings the game to a screen by `reach` (every byte passed on to the played window), then has
    // it draw that screen afresh, as after a resize, on a new window, and waits until the two
    // windows agree pixel for pixel. Should a second of the timer turn in between, the screen is
    // reached again. The fresh drawing then goes to the played window too.
    ::testing::AssertionResult matchesAFreshDrawing(const std::function<void(int)>& reach,
                                                    const HerdModel& screen, int x) {
        std::string redraw;
        for (int attempt = 0; attempt < Attempts && redraw.empty(); ++attempt) {
            forward();
            reach(attempt);
            auto shown = showsPlayfield(*game, screen);
            if (!shown) return shown;
            forward();
            const std::string before = timerText(*game);
            game->forgetScreen();
            game->signal(SIGWINCH);
            shown = showsPlayfield(*game, screen);
            if (!shown) return shown;
            if (timerText(*game) == before) redraw = game->output().substr(forwarded);
        }
        if (redraw.empty()) return ::testing::AssertionFailure() << "the timer turned every time";
        XtermWindow fresh = freshWindow(x);
        fresh.write(enterBytes() + redraw);
        auto same = sameInTime(fresh, *played);
        forward();
        return same;
    }

    static constexpr std::string_view Erase = "\x1b[2J";
    ScratchDir dir;
    const TextLinesFixture texts = TextLinesFixture::shippedOrStandard();
    std::optional<XServer> server;
    std::optional<XtermWindow> played;
    std::optional<PtySession> game;
    std::size_t forwarded = 0;
    int spacing = 0;  // from one window's left edge to the next one's
};

// In a real xterm, of 80x25 and of 132x43 with the board centred, the playfield after the title
// screen and the blank screen F10 leaves are the same pixel for pixel as the same screens drawn on
// a fresh xterm: no pixel of the title's block glyphs or of the playfield outlives what the game
// drew over it.
TEST_P(XtermPaintTest, ScreensMatchAFreshDrawing) {
    ASSERT_TRUE(showsScreen(*game, titleScreen(texts)));
    const HerdModel playfield(texts.statusLines());
    const auto afterTheTitle = [&](int attempt) {
        if (attempt > 0) {
            game->write(PtySession::functionKey(F1));
            ASSERT_TRUE(showsScreen(*game, titleScreen(texts)));
        }
        game->write(" ");
    };
    EXPECT_TRUE(matchesAFreshDrawing(afterTheTitle, playfield, spacing))
        << "the playfield after the title";

    // The end after F10 against the same last bytes on a fresh window.
    forward();
    game->write(PtySession::functionKey(F10));
    ASSERT_TRUE(endsWithStatusZero(*game));
    const std::string end = game->output().substr(forwarded);
    played->write(end);
    XtermWindow freshEnd = freshWindow(2 * spacing);
    freshEnd.write(enterBytes() + end);
    EXPECT_TRUE(sameInTime(freshEnd, *played)) << "the end after F10";
}

INSTANTIATE_TEST_SUITE_P(FontSizes, XtermPaintTest,
                         ::testing::Values(XtermCase{"DejaVuSansMono11", 11, 25, 80},
                                           XtermCase{"DejaVuSansMono12", 12, 25, 80},
                                           XtermCase{"DejaVuSansMono14", 14, 25, 80},
                                           XtermCase{"DejaVuSansMono14In132x43", 14, 43, 132}),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
