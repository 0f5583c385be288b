#include "tests/e2e/BusyGame.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>
#include <thread>

#include "tests/e2e/ScreenModel.h"

namespace {
constexpr const char* TextFileName = "elephant.led";
// Enough bell codes after each title line that the title takes minutes to print.
constexpr int BellsPerLine = 40;
constexpr char BellCode = '\x07';
// The game has read this far into the huge file: its read is under way.
constexpr std::uintmax_t ReadUnderWay = std::uintmax_t{1} << 20;
// The two window sizes the blocked write alternates between; the game draws the whole grid after
// each change. Far more changes than the terminal's queue can hold frames.
constexpr int SmallRows = 25;
constexpr int SmallColumns = 80;
constexpr int LargeRows = 30;
constexpr int LargeColumns = 100;
constexpr int MostResizes = 1000;
// A title of full rows of varied glyphs, several bytes each on the terminal: few frames fill the
// terminal's queue.
constexpr std::size_t FullRow = 78;
constexpr unsigned char FirstGlyph = 0xB0;
constexpr unsigned char GlyphSpan = 0x30;
constexpr auto StepPause = std::chrono::milliseconds(2);

// Polls a condition of the program's side without reading its output; false at the timeout.
template <typename Condition>
bool waitWithoutReading(Condition condition,
                        std::chrono::milliseconds timeout = PtySession::DefaultTimeout) {
    const auto deadline = PtySession::Clock::now() + timeout;
    while (!condition()) {
        if (PtySession::Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(StepPause);
    }
    return true;
}

// The one-letter state of the process as /proc gives it (R running, S asleep, ...).
std::string processState(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t nameEnd = stat.rfind(')');
    return nameEnd == std::string::npos || nameEnd + 2 >= stat.size() ? "?"
                                                                      : stat.substr(nameEnd + 2, 1);
}

std::uintmax_t fieldOf(const std::string& path, const std::string& name) {
    std::ifstream in(path);
    std::string key;
    std::uintmax_t value = 0;
    while (in >> key) {
        if (key == name) {
            in >> value;
            return value;
        }
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return 0;
}
}  // namespace

const char* workName(Work work) {
    switch (work) {
        case Work::HugeRead:
            return "HugeRead";
        case Work::NoteQueue:
            return "NoteQueue";
        case Work::BlockedWrite:
            return "BlockedWrite";
        case Work::StoppedOutput:
            return "StoppedOutput";
    }
    return "?";
}

std::uintmax_t readPosition(pid_t pid, const std::string& fileName) {
    const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
        std::error_code linkError;
        const auto target = std::filesystem::read_symlink(entry.path(), linkError);
        if (linkError || target.filename() != fileName) continue;
        const std::string info =
            "/proc/" + std::to_string(pid) + "/fdinfo/" + entry.path().filename().string();
        return fieldOf(info, "pos:");
    }
    return 0;
}

std::uintmax_t bytesWritten(pid_t pid) {
    return fieldOf("/proc/" + std::to_string(pid) + "/io", "wchar:");
}

BusyGame::BusyGame(Work work) : work_(work), texts_(TextLinesFixture::standard()) {
    switch (work_) {
        case Work::HugeRead: {
            dir_.write(TextFileName, "");
            std::filesystem::resize_file(dir_.path() / TextFileName, HugeFileBytes);
            break;
        }
        case Work::NoteQueue:
            for (int line = 0; line < TextLinesFixture::TitleLines; ++line) {
                texts_.lines[line] += std::string(BellsPerLine, BellCode);
            }
            dir_.write(TextFileName, texts_.fileBytes());
            break;
        case Work::BlockedWrite:
        case Work::StoppedOutput:
            for (int line = 0; line < TextLinesFixture::TitleLines; ++line) {
                std::string row;
                for (std::size_t at = 0; at < FullRow; ++at) {
                    row += static_cast<char>(FirstGlyph + (line + at) % GlyphSpan);
                }
                texts_.lines[line] = row;
            }
            dir_.write(TextFileName, texts_.fileBytes());
            break;
    }
}

std::string BusyGame::start(PtyOptions options) {
    const PtyOptions game = gameOptions(dir_);
    options.program = game.program;
    options.workingDirectory = game.workingDirectory;
    for (const auto& variable : game.environment) options.environment.push_back(variable);
    session_ = std::make_unique<PtySession>(options);
    switch (work_) {
        case Work::HugeRead:
            return startHugeRead();
        case Work::NoteQueue:
            return startNoteQueue();
        case Work::BlockedWrite:
            return startBlockedWrite();
        case Work::StoppedOutput:
            return startStoppedOutput();
    }
    return "no such work";
}

std::string BusyGame::startHugeRead() {
    PtySession& game = *session_;
    const bool reading = game.waitFor(
        [](const PtySession& s) { return readPosition(s.pid(), TextFileName) >= ReadUnderWay; });
    if (!reading) return "the game never got into its read of the huge file\n" + game.dump();
    return {};
}

std::string BusyGame::startNoteQueue() {
    PtySession& game = *session_;
    const std::string first = texts_.lines[0].substr(0, texts_.lines[0].find(BellCode));
    // The first line is shown when printing first waits for its turn in the note queue.
    const bool waiting =
        game.waitFor([&](const PtySession& s) { return s.rowCodes(1).starts_with(first); });
    if (!waiting) return "the title's first line never showed\n" + game.dump();
    return {};
}

std::string BusyGame::waitForTitle() {
    PtySession& game = *session_;
    if (!game.waitFor([&](const PtySession& s) {
            return screenDifference(titleScreen(texts_), s.screenCodes()).empty();
        })) {
        return "the title never showed\n" + game.dump();
    }
    return {};
}

std::string BusyGame::startStoppedOutput() {
    if (std::string failure = waitForTitle(); !failure.empty()) return failure;
    PtySession& game = *session_;
    game.stopOutput();
    // A whole frame to send, which cannot go out.
    game.resize(LargeRows, LargeColumns);
    return {};
}

std::string BusyGame::startBlockedWrite() {
    if (std::string failure = waitForTitle(); !failure.empty()) return failure;
    PtySession& game = *session_;
    // From here on nothing is read: every frame stays in the terminal's queue.
    for (int resize = 0; resize < MostResizes; ++resize) {
        const bool large = resize % 2 == 0;
        const std::uintmax_t before = bytesWritten(game.pid());
        game.resize(large ? LargeRows : SmallRows, large ? LargeColumns : SmallColumns);
        if (game.outputFull()) {
            // One more frame, which the game cannot send.
            game.resize(large ? SmallRows : LargeRows, large ? SmallColumns : LargeColumns);
            return {};
        }
        if (!waitWithoutReading(
                [&] { return game.outputFull() || bytesWritten(game.pid()) > before; })) {
            return "the game drew nothing after a resize (its state " + processState(game.pid()) +
                   ", the terminal's queue " + (game.outputFull() ? "full" : "not full") + ")";
        }
    }
    return "the terminal's queue never filled";
}
