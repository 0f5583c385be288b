#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/GameFixture.h"
#include "tests/e2e/GameSession.h"
#include "tests/e2e/GameWindow.h"
#include "tests/e2e/HerdModel.h"
#include "tests/e2e/WindowPicture.h"
#include "tests/e2e/WindowSession.h"
#include "tests/e2e/XServer.h"

namespace {
// The window's picture at the start: the text mode's own size on the offscreen driver's display
// and on the small test display, twice that on the large one.
constexpr int Width = 720;
constexpr int Height = 400;
constexpr int SmallScreenWidth = 1280;
constexpr int SmallScreenHeight = 1024;
constexpr int LargeScreenWidth = 1600;
constexpr int LargeScreenHeight = 1000;

::testing::AssertionResult endedWithStatus(WindowSession& game, int expected) {
    const std::optional<int> status = game.waitExit();
    if (!status) return ::testing::AssertionFailure() << "the program did not end";
    if (!WIFEXITED(*status)) {
        return ::testing::AssertionFailure() << "ended by signal " << WTERMSIG(*status);
    }
    if (WEXITSTATUS(*status) != expected) {
        return ::testing::AssertionFailure() << "exit status " << WEXITSTATUS(*status)
                                             << "; standard error: " << game.standardError();
    }
    return ::testing::AssertionSuccess();
}

// The report's line as the game wrote it to the standard error, without its line end.
std::string reportLine(WindowSession& game) {
    std::string line;
    eventually([&] {
        const std::string error = game.standardError();
        if (error.find('\n') == std::string::npos) return false;
        line = error.substr(0, error.find('\n'));
        return true;
    });
    return line;
}

class OffscreenWindowTest : public ::testing::Test {
  protected:
    WindowSession::Options options(std::vector<std::string> arguments = {"--window",
                                                                         "--square-pixels"}) const {
        return {dir.path(), std::move(arguments), WindowSession::offscreen(dir.path())};
    }
    bool shows(WindowSession& game, const RgbaImage& expected, std::string& difference) {
        return game.waitForPicture([&](const RgbaImage& shown) {
            difference = PamImage::difference(expected, shown);
            return difference.empty();
        });
    }

    ScratchDir dir;
    const TextLinesFixture texts = TextLinesFixture::standard();
};

// With --window the game draws its title screen in a window of the text mode's size, pixel for
// pixel as the rasterizer draws the title's cells; a hang-up then ends it with status 0.
TEST_F(OffscreenWindowTest, WindowShowsTheTitleScreen) {
    dir.write("elephant.led", texts.fileBytes());
    WindowSession game(options());
    std::string difference;
    EXPECT_TRUE(shows(game, windowPicture(titleScreen(texts), Width, Height), difference))
        << difference << "\n"
        << game.standardError();
    game.signal(SIGHUP);
    EXPECT_TRUE(endedWithStatus(game, 0));
}

// By default the window shows the PC's monitor: a 4:3 window (within 1 %) whose picture is the
// title screen as AspectScaler draws it at that size, the title bar saying so.
TEST_F(OffscreenWindowTest, WindowShowsTheTitleAtFourByThree) {
    dir.write("elephant.led", texts.fileBytes());
    WindowSession game(options({"--window"}));
    std::string difference;
    int width = 0;
    int height = 0;
    EXPECT_TRUE(game.waitForPicture([&](const RgbaImage& shown) {
        width = shown.width();
        height = shown.height();
        difference = PamImage::difference(
            fourByThreeWindowPicture(titleScreen(texts), width, height), shown);
        return difference.empty();
    })) << difference
        << "\n"
        << game.standardError();
    ASSERT_GT(height, 0);
    EXPECT_NEAR(static_cast<double>(width) / height, 4.0 / 3.0, 4.0 / 3.0 / 100);
    EXPECT_GT(height, Height);
    game.signal(SIGHUP);
    EXPECT_TRUE(endedWithStatus(game, 0));
}

// Without a terminal and without an option, a display is enough for the window; --terminal keeps
// to the terminal host, which draws no picture.
TEST_F(OffscreenWindowTest, DisplayWithoutATerminalChoosesTheWindow) {
    dir.write("elephant.led", texts.fileBytes());
    WindowSession::Options chosen = options({"--square-pixels"});
    chosen.environment.emplace_back("DISPLAY", ":0");
    {
        WindowSession game(chosen);
        std::string difference;
        EXPECT_TRUE(shows(game, windowPicture(titleScreen(texts), Width, Height), difference))
            << difference << "\n"
            << game.standardError();
    }
    std::filesystem::remove(dir.path() / WindowSession::PictureFile);

    chosen.arguments = {"--terminal"};
    WindowSession game(chosen);
    ASSERT_TRUE(eventually([&] {
        return !game.standardOutput().empty() || !game.standardError().empty() || !game.running();
    }));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / WindowSession::PictureFile));
}

// A fatal report stays in the window, the cursor blinking under it, and its line goes to the
// standard error as well; the window stays until something ends it.
TEST_F(OffscreenWindowTest, ReportStaysInTheWindowAndGoesToStandardError) {
    WindowSession game(options());
    const std::string line = reportLine(game);
    EXPECT_TRUE(isReport(line, "File not found")) << line;
    EXPECT_EQ(game.standardError(), line + "\n");
    std::vector<std::string> rows(ScreenModel::Rows, std::string());
    rows[1] = line;
    const Cursor cursor{4, 1, true};
    std::string difference;
    EXPECT_TRUE(shows(game, windowPicture(rows, Width, Height, cursor, true), difference))
        << difference;
    EXPECT_TRUE(shows(game, windowPicture(rows, Width, Height, cursor, false), difference))
        << difference;
    EXPECT_TRUE(shows(game, windowPicture(rows, Width, Height, cursor, true), difference))
        << difference;
    game.signal(SIGTERM);
    EXPECT_TRUE(endedWithStatus(game, 0));
}

struct NoDisplayCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> environment;
    bool texts;
};

// Without a display to open a window on, --window says so in one line and ends with status 1
// before it draws anything: where SDL_VIDEODRIVER names x11 and no X server answers, and where
// nothing names a display or a driver (an ssh or a console session), SDL's invisible offscreen
// driver left alone, with the texts or without them (whose report would wait for a key).
TEST_F(OffscreenWindowTest, WindowWithoutADisplaySaysSo) {
    const std::vector<NoDisplayCase> cases = {
        {"x11 named, no X server", {{"SDL_VIDEODRIVER", "x11"}}, true},
        {"nothing named", {}, true},
        {"nothing named, no texts", {}, false},
    };
    const std::filesystem::path picture = dir.path() / WindowSession::PictureFile;
    for (const NoDisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.texts) {
            dir.write("elephant.led", texts.fileBytes());
        } else {
            std::filesystem::remove(dir.path() / "elephant.led");
        }
        std::vector<std::pair<std::string, std::string>> environment = c.environment;
        environment.emplace_back("ELEPHANT_WINDOW_DUMP", picture.string());
        WindowSession game({dir.path(), {"--window"}, environment});
        EXPECT_TRUE(endedWithStatus(game, 1));
        const std::string error = game.standardError();
        EXPECT_TRUE(error.starts_with("elephant: cannot open a window: no display")) << error;
        EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
        EXPECT_TRUE(game.standardOutput().empty());
        EXPECT_FALSE(std::filesystem::exists(picture));
    }
}

// The system call the process's main thread is in, as the kernel shows it: its number while it
// waits in one, "running" while it runs.
std::string mainThreadCall(pid_t pid) {
    const std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid);
    std::ifstream in(task + "/syscall");
    std::string call;
    in >> call;
    return call;
}

// On a driver where SDL's own event wait would look for events every millisecond (offscreen),
// the game's waits sleep until their deadline on the window's own pipe: its main thread, looked at
// again and again on the title screen and while a report waits for a key, is never found in a
// timed sleep, and the game goes on.
TEST_F(OffscreenWindowTest, WaitsSleepWithoutPolling) {
    constexpr int Looks = 50;
    constexpr std::chrono::milliseconds Between{20};
    const std::string sleeps[] = {std::to_string(SYS_nanosleep),
                                  std::to_string(SYS_clock_nanosleep)};
    for (const bool withTexts : {true, false}) {
        SCOPED_TRACE(withTexts ? "title screen" : "report");
        if (withTexts) {
            dir.write("elephant.led", texts.fileBytes());
        } else {
            std::filesystem::remove(dir.path() / "elephant.led");
        }
        WindowSession game(options());
        if (withTexts) {
            std::string difference;
            ASSERT_TRUE(shows(game, windowPicture(titleScreen(texts), Width, Height), difference))
                << difference;
        } else {
            ASSERT_TRUE(isReport(reportLine(game), "File not found"));
        }
        int asleep = 0;
        for (int look = 0; look < Looks; ++look) {
            const std::string call = mainThreadCall(game.pid());
            if (call == sleeps[0] || call == sleeps[1]) ++asleep;
            std::this_thread::sleep_for(Between);
        }
        EXPECT_EQ(asleep, 0) << "of " << Looks << " looks found the main thread in a timed sleep";
        EXPECT_TRUE(game.running());
        game.signal(SIGTERM);
        EXPECT_TRUE(endedWithStatus(game, 0));
    }
}

// The game in its window on an X display, keys pressed as a keyboard would press them.
class XWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!XServer::available({"xdotool"})) GTEST_SKIP() << "needs Xvfb and xdotool";
        dir.write("elephant.led", texts.fileBytes());
    }

    void startOn(int width, int height,
                 std::vector<std::string> arguments = {"--window", "--square-pixels"}) {
        server.emplace(width, height);
        game.emplace(WindowSession::Options{
            dir.path(), std::move(arguments), {{"DISPLAY", server->display()}}});
        window.emplace(*server, game->pid());
    }

    ::testing::AssertionResult shows(const std::vector<std::string>& rows, int width = Width,
                                     int height = Height, PamImage::Box ignored = {}) {
        std::string difference;
        if (window->waitForPicture(windowPicture(rows, width, height), difference, ignored)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << difference << "\n"
               << (game->running() ? "" : "(the program has ended)\n") << game->standardError();
    }
    ::testing::AssertionResult showsPlayfield(const HerdModel& model) {
        return shows(model.screen().shown(), Width, Height,
                     cellBox(HerdModel::Timer, Width, Height));
    }

    ScratchDir dir;
    const TextLinesFixture texts = TextLinesFixture::standard();
    std::optional<XServer> server;
    std::optional<WindowSession> game;
    std::optional<GameWindow> window;
};

// The window is titled "Elephant (square pixels)" and plays the game: the title screen, the
// playfield after the space bar, the herder's steps, a new round on F4, and F10 closes the window
// and ends with 0.
TEST_F(XWindowTest, KeysPlayTheGame) {
    startOn(SmallScreenWidth, SmallScreenHeight);
    EXPECT_EQ(window->title(), "Elephant (square pixels)");
    ASSERT_TRUE(shows(titleScreen(texts)));
    window->press("space");
    HerdModel model(texts.statusLines());
    ASSERT_TRUE(showsPlayfield(model));
    for (const auto& [key, step] :
         {std::pair{"Up", Step::Up}, std::pair{"Up", Step::Up}, std::pair{"Left", Step::Left},
          std::pair{"Right", Step::Right}, std::pair{"Down", Step::Down}}) {
        window->press(key);
        model.press(step);
        ASSERT_TRUE(showsPlayfield(model)) << key;
    }
    window->press("F4");
    ASSERT_TRUE(showsPlayfield(HerdModel(texts.statusLines())));
    window->press("F10");
    EXPECT_TRUE(endedWithStatus(*game, 0));
    EXPECT_FALSE(GameWindow::mappedFor(*server, game->pid()));
}

// Ctrl-C in a round is the break, which only silences the music: the round goes on and the next
// arrow still steps the herder.
TEST_F(XWindowTest, CtrlCDoesNotEndTheRound) {
    startOn(SmallScreenWidth, SmallScreenHeight);
    ASSERT_TRUE(shows(titleScreen(texts)));
    window->press("ctrl+c");
    window->press("space");
    HerdModel model(texts.statusLines());
    ASSERT_TRUE(showsPlayfield(model));
    window->press("ctrl+c");
    window->press("Up");
    model.press(Step::Up);
    EXPECT_TRUE(showsPlayfield(model));
    EXPECT_TRUE(game->running());
}

// Closing the window ends the game as a hang-up does, with status 0.
TEST_F(XWindowTest, ClosingTheWindowEndsTheGame) {
    startOn(SmallScreenWidth, SmallScreenHeight);
    ASSERT_TRUE(shows(titleScreen(texts)));
    window->close();
    EXPECT_TRUE(endedWithStatus(*game, 0));
}

// On a display with room for it the window opens at twice the text mode's size, each pixel a
// square of four; resized, it shows the picture at the largest whole factor, centred on black.
TEST_F(XWindowTest, PictureScalesByWholeFactorsAndStaysCentred) {
    startOn(LargeScreenWidth, LargeScreenHeight);
    ASSERT_TRUE(shows(titleScreen(texts), 2 * Width, 2 * Height));
    window->resize(1000, 600);
    EXPECT_TRUE(shows(titleScreen(texts), 1000, 600));
    window->resize(1500, 900);
    EXPECT_TRUE(shows(titleScreen(texts), 1500, 900));
}

// A window whose pixels were lost under another draws them again when it is uncovered.
TEST_F(XWindowTest, UncoveredWindowDrawsItsPictureAgain) {
    startOn(SmallScreenWidth, SmallScreenHeight);
    ASSERT_TRUE(shows(titleScreen(texts)));
    window->coverAndUncover();
    EXPECT_TRUE(shows(titleScreen(texts)));
}

// A report stays in the window until a key is pressed; then the game ends with status 0.
TEST_F(XWindowTest, ReportStaysUntilAKey) {
    std::filesystem::remove(dir.path() / "elephant.led");
    startOn(SmallScreenWidth, SmallScreenHeight);
    const std::string line = reportLine(*game);
    ASSERT_TRUE(isReport(line, "File not found")) << line;
    std::vector<std::string> rows(ScreenModel::Rows, std::string());
    rows[1] = line;
    // The cursor's cells (row 4) blink; the rest stands.
    ASSERT_TRUE(shows(rows, Width, Height, cellBox({4, 1, 1}, Width, Height)));
    EXPECT_TRUE(game->running());
    window->press("a");
    EXPECT_TRUE(endedWithStatus(*game, 0));
}

// The X server gone under the window (a logout, a dropped ssh -X) ends the game as a hang-up
// does, with status 0, whether it plays or a report waits for a key, five times in a row each.
TEST_F(XWindowTest, LostDisplayEndsTheGameAsAHangUp) {
    constexpr int Runs = 5;
    for (const bool withTexts : {true, false}) {
        for (int run = 0; run < Runs; ++run) {
            SCOPED_TRACE(std::string(withTexts ? "title screen" : "report") + ", run " +
                         std::to_string(run + 1));
            if (!withTexts) std::filesystem::remove(dir.path() / "elephant.led");
            startOn(SmallScreenWidth, SmallScreenHeight);
            if (withTexts) {
                ASSERT_TRUE(shows(titleScreen(texts)));
            } else {
                ASSERT_TRUE(isReport(reportLine(*game), "File not found"));
            }
            // The test's own connection is not to meet the dead server.
            window.reset();
            server->kill();
            EXPECT_TRUE(endedWithStatus(*game, 0));
            if (withTexts) {
                EXPECT_EQ(game->standardError(), "");
            }
            game.reset();
            server.reset();
        }
    }
}

// Where the session has no message bus of its own (as over ssh -X; "autolaunch:" is the D-Bus
// library's address when none is set), the library, which SDL loads, keeps an allocation it never
// frees; the end still has the game's status, 0 after F10 in a round, and the standard error
// stays empty, in a build with the leak checker as in any other.
TEST_F(XWindowTest, EndWithoutASessionBusHasTheGamesStatus) {
    server.emplace(SmallScreenWidth, SmallScreenHeight);
    game.emplace(WindowSession::Options{
        dir.path(),
        {"--window", "--square-pixels"},
        {{"DISPLAY", server->display()}, {"DBUS_SESSION_BUS_ADDRESS", "autolaunch:"}}});
    window.emplace(*server, game->pid());
    ASSERT_TRUE(shows(titleScreen(texts)));
    window->press("space");
    ASSERT_TRUE(showsPlayfield(HerdModel(texts.statusLines())));
    window->press("F10");
    EXPECT_TRUE(endedWithStatus(*game, 0));
    EXPECT_EQ(game->standardError(), "");
}

// The sibling program, run in place of the game: it notes the descriptors it was handed and that
// it runs, then waits (a bounded while) for the test to let it end.
constexpr std::string_view SiblingScript = R"sh(#!/bin/sh
ls -l /proc/$$/fd > fds.txt
echo started > started.txt
n=0
while [ ! -e release.txt ] && [ $n -lt 600 ]; do sleep 0.05; n=$((n+1)); done
)sh";

// F3 closes the window before the sibling starts in the game's place: while the sibling runs in
// the same process no window of it is left, and it holds no descriptor of the window or the sound:
// besides the three it was started with, only its shell's, all on files of the folder.
TEST_F(XWindowTest, HandOverClosesTheWindowFirst) {
    dir.write("kuvon.exe", SiblingScript, true);
    startOn(SmallScreenWidth, SmallScreenHeight);
    ASSERT_TRUE(shows(titleScreen(texts)));
    window->press("space");
    ASSERT_TRUE(showsPlayfield(HerdModel(texts.statusLines())));
    window->press("F3");
    ASSERT_TRUE(eventually([&] { return dir.exists("started.txt"); })) << game->standardError();
    EXPECT_FALSE(GameWindow::mappedFor(*server, game->pid()));
    std::istringstream fds(dir.read("fds.txt"));
    std::string entry;
    std::vector<std::string> others;
    while (std::getline(fds, entry)) {
        const auto arrow = entry.find(" -> ");
        if (arrow == std::string::npos) continue;
        const std::string target = entry.substr(arrow + 4);
        const std::string number =
            entry.substr(entry.rfind(' ', arrow - 1) + 1, arrow - entry.rfind(' ', arrow - 1) - 1);
        if (number == "0" || number == "1" || number == "2") continue;
        if (target.starts_with(dir.path().string() + "/")) continue;
        others.push_back(entry);
    }
    EXPECT_TRUE(others.empty()) << dir.read("fds.txt");
    dir.write("release.txt", "");
    EXPECT_TRUE(endedWithStatus(*game, 0));
}
}  // namespace
