#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ElephantVersion.h"

namespace {
std::string fileText(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The upstream part of the version in the newest entry of a Debian changelog: what stands in the
// first line's parentheses, less a Debian revision after the last hyphen.
std::string changelogVersion(const std::string& changelog) {
    const std::string opening = "elephant (";
    if (!changelog.starts_with(opening)) return "";
    const std::size_t end = changelog.find(')', opening.size());
    if (end == std::string::npos) return "";
    const std::string version = changelog.substr(opening.size(), end - opening.size());
    return version.substr(0, version.rfind('-'));
}

// The version the program prints is the one the package is built as.
TEST(VersionTest, ProgramAndPackageAgree) {
    const std::string changelog = fileText(ELEPHANT_SOURCE_DIR "/debian/changelog");
    ASSERT_FALSE(changelog.empty());
    EXPECT_EQ(changelogVersion(changelog), ElephantVersion);
}

// The manual pages' headers and the AppStream release carry the program's version.
TEST(VersionTest, ManualPagesAndMetadataAgree) {
    const std::string version{ElephantVersion};
    for (const char* page : {"elephant.6", "elephant-play.6"}) {
        const std::string text = fileText(std::string(ELEPHANT_DOCS_DIR "/") + page);
        EXPECT_NE(text.find("\"elephant " + version + "\""), std::string::npos) << page;
    }
    const std::string metadata = fileText(ELEPHANT_DOCS_DIR "/" ELEPHANT_METAINFO);
    EXPECT_NE(metadata.find("<release version=\"" + version + "\""), std::string::npos);
}

// The newest entry of the release notes, their first line, is the program's version.
TEST(VersionTest, NewsOpensWithTheVersion) {
    const std::string news = fileText(ELEPHANT_SOURCE_DIR "/NEWS");
    ASSERT_FALSE(news.empty());
    const std::string firstLine = news.substr(0, news.find('\n'));
    EXPECT_TRUE(firstLine.starts_with("elephant " + std::string(ElephantVersion) + " ("))
        << firstLine;
}
}  // namespace
