#include "tests/e2e/GameFixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {
constexpr std::string_view LineEnd = "\r\n";
constexpr int CentreColumn = 40;
}  // namespace

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "elephant-e2e-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::write(const std::string& name, std::string_view bytes, bool executable) const {
    const auto file = path_ / name;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    using std::filesystem::perms;
    const perms mode =
        perms::owner_read | perms::owner_write | perms::group_read | perms::others_read |
        (executable ? perms::owner_exec | perms::group_exec | perms::others_exec : perms::none);
    std::filesystem::permissions(file, mode);
}

std::string ScratchDir::read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool ScratchDir::exists(const std::string& name) const {
    return std::filesystem::exists(path_ / name);
}

TextLinesFixture TextLinesFixture::standard() {
    TextLinesFixture texts;
    texts.lines.push_back("\xC9\xCD\xCD\xCD Fixture title \xCD\xCD\xCD\xBB");
    for (int index = 1; index < TitleLines; ++index) {
        texts.lines.push_back("Title line " + std::to_string(index) + std::string(index, '.') +
                              (index % 3 == 0 ? "  \xEB @\xCB\xCB" : ""));
    }
    texts.lines.push_back("Press the space bar");
    texts.lines.push_back("* All four penned *");
    texts.lines.push_back("Status one: arrows step the herder");
    texts.lines.push_back("Status two: F1 title  F4 new round  F10 quit");
    texts.lines.push_back("Status three, the last row");
    texts.lines.push_back("never shown");
    return texts;
}

TextLinesFixture TextLinesFixture::shippedOrStandard() {
    std::ifstream in(std::string(ELEPHANT_SOURCE_DIR) + "/elephant.led", std::ios::binary);
    if (!in) return standard();
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    TextLinesFixture texts;
    std::size_t start = 0;
    while (static_cast<int>(texts.lines.size()) < Count) {
        const std::size_t end = bytes.find(LineEnd, start);
        if (end == std::string::npos) break;
        texts.lines.push_back(bytes.substr(start, end - start));
        start = end + LineEnd.size();
    }
    // A shipped file this reader cannot take line by line is left to its own tests.
    if (static_cast<int>(texts.lines.size()) < Count) return standard();
    for (const auto& line : texts.lines) {
        if (line.find_first_of(std::string("\0\x1A\r\n\t", 5)) != std::string::npos ||
            line.size() > 79) {
            return standard();
        }
    }
    return texts;
}

std::string TextLinesFixture::fileBytes() const {
    std::string bytes;
    for (const auto& line : lines) {
        bytes += line;
        bytes += LineEnd;
    }
    return bytes;
}

std::array<std::string, 3> TextLinesFixture::statusLines() const {
    return {lines[FirstStatus], lines[FirstStatus + 1], lines[FirstStatus + 2]};
}

std::vector<std::string> titleScreen(const TextLinesFixture& texts) {
    ScreenModel screen;
    for (int index = 0; index < TextLinesFixture::TitleLines; ++index) {
        screen.print(texts.lines[index], true);
    }
    screen.print("", true);
    const auto& prompt = texts.lines[TextLinesFixture::Prompt];
    screen.tab(CentreColumn - static_cast<int>(prompt.size()) / 2);
    screen.print(prompt, false);
    return screen.shown();
}

PtyOptions gameOptions(const ScratchDir& dir, std::vector<std::string> arguments,
                       std::vector<std::pair<std::string, std::string>> environment) {
    PtyOptions options;
    options.program = ELEPHANT_BINARY;
    options.arguments = std::move(arguments);
    options.workingDirectory = dir.path();
    bool localeNamed = false;
    for (const auto& [name, value] : environment) {
        localeNamed = localeNamed || name == "LANG" || name == "LC_ALL" || name == "LC_CTYPE" ||
                      name == "ELEPHANT_UTF8";
    }
    if (!localeNamed) {
        environment.emplace_back("LC_ALL", "C.UTF-8");
        environment.emplace_back("ELEPHANT_UTF8", "");
    }
    environment.emplace_back("TERM", "xterm");
    options.environment = std::move(environment);
    return options;
}

std::vector<std::pair<std::string, std::string>> cLocale() {
    // An empty variable counts as unset when the locale is looked up.
    return {{"LANG", "C"}, {"LC_ALL", ""}, {"LC_CTYPE", ""}, {"ELEPHANT_UTF8", ""}};
}

std::string_view arrowFor(Step step) {
    switch (step) {
        case Step::Up:
            return PtySession::Up;
        case Step::Down:
            return PtySession::Down;
        case Step::Left:
            return PtySession::Left;
        case Step::Right:
            return PtySession::Right;
    }
    return {};
}
