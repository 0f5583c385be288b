// What every file system behind the console's files port does alike: the host's own over a real
// folder and the in-memory twin the tests and the null host use.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "console/FileSystem.h"
#include "console/host/PosixFileSystem.h"
#include "console/memory/MemoryFileSystem.h"
#include "tests/support/ScratchDirectory.h"

namespace {
// One file system under test, with the means to lay out its working folder.
class Medium {
  public:
    virtual ~Medium() = default;
    virtual FileSystem& files() = 0;
    virtual void write(const std::string& name, std::string_view bytes, bool executable) = 0;
    virtual void addFolder(const std::string& name) = 0;
    virtual bool exists(const std::string& name) = 0;
};

class PosixMedium final : public Medium {
  public:
    FileSystem& files() override { return files_; }
    void write(const std::string& name, std::string_view bytes, bool executable) override {
        scratch_.write(name, bytes, executable);
    }
    void addFolder(const std::string& name) override { ASSERT_EQ(::mkdir(name.c_str(), 0700), 0); }
    bool exists(const std::string& name) override { return scratch_.exists(name); }

  private:
    ScratchDirectory scratch_;
    PosixFileSystem files_;
};

class MemoryMedium final : public Medium {
  public:
    FileSystem& files() override { return files_; }
    void write(const std::string& name, std::string_view bytes, bool executable) override {
        files_.write(name, bytes, executable);
    }
    void addFolder(const std::string& name) override { files_.addOtherEntry(name); }
    bool exists(const std::string& name) override { return files_.exists(name); }

  private:
    MemoryFileSystem files_;
};

struct MediumKind {
    const char* name;
    std::function<std::unique_ptr<Medium>()> make;
};

// The kind by its name, which keeps the tests' names the same from build to build.
// NOLINTNEXTLINE(readability-identifier-naming): GoogleTest looks up a value printer by this name.
void PrintTo(const MediumKind& kind, std::ostream* out) { *out << kind.name; }

class FileSystemContractTest : public ::testing::TestWithParam<MediumKind> {
  protected:
    std::unique_ptr<Medium> medium = GetParam().make();
    FileSystem& files = medium->files();

    // Reads the open file to its end in pieces of the given size.
    std::string readAll(FileHandle handle, std::size_t piece) {
        std::string out;
        std::vector<std::uint8_t> buffer(piece);
        for (;;) {
            const ReadBytes read = files.read(handle, buffer);
            EXPECT_EQ(read.fault, FileFault::None);
            if (read.fault != FileFault::None || read.count == 0) return out;
            out.append(reinterpret_cast<const char*>(buffer.data()), read.count);
        }
    }
};

struct FindCase {
    const char* spelling;
    const char* found;  // nullptr: Absent
};

// The exact spelling wins; otherwise the first regular file equal without regard to case, in byte
// order of names; entries of another kind are never found.
TEST_P(FileSystemContractTest, FindsTheExactSpellingFirstThenWithoutCase) {
    for (const char* name :
         {"texts.led", "TEXTS.LED", "Texts.Led", "Kuvon.log", "b.txt", "B.TXT"}) {
        medium->write(name, "", false);
    }
    medium->addFolder("folder.led");
    medium->addFolder("kuvon.exe");
    medium->write("KUVON.EXE", "", false);
    const std::vector<FindCase> cases = {
        {"texts.led", "texts.led"},
        {"Texts.Led", "Texts.Led"},
        {"TeXtS.lEd", "TEXTS.LED"},
        {"kuvon.log", "Kuvon.log"},
        {"KUVON.LOG", "Kuvon.log"},
        {"kuvon.lo", nullptr},
        {"kuvon", nullptr},
        {"b.Txt", "B.TXT"},
        {"folder.led", nullptr},
        {"kuvon.exe", "KUVON.EXE"},
        {"", nullptr},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.spelling);
        const FoundFile found = files.find(c.spelling);
        if (c.found == nullptr) {
            EXPECT_EQ(found.fault, FileFault::Absent);
        } else {
            EXPECT_EQ(found.fault, FileFault::None);
            EXPECT_EQ(found.name, c.found);
        }
    }
}

// An opened file reports what it is, and its bytes come in full however they are asked for; the
// look-up and the opening agree on the file's identity, which differs from every other file's.
TEST_P(FileSystemContractTest, OpensAndReadsARegularFile) {
    std::string bytes;
    for (int i = 0; i < 3000; ++i) bytes += static_cast<char>(i * 7);
    medium->write("data.bin", bytes, false);
    medium->write("other.bin", "x", false);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{128}, std::size_t{65536}}) {
        SCOPED_TRACE(piece);
        const OpenedFile opened = files.open("data.bin");
        ASSERT_EQ(opened.fault, FileFault::None);
        EXPECT_TRUE(opened.status.regular);
        EXPECT_EQ(opened.status.size, bytes.size());
        EXPECT_EQ(readAll(opened.handle, piece), bytes);
        EXPECT_EQ(files.find("DATA.BIN").identity, opened.status.identity);
        EXPECT_NE(files.find("other.bin").identity, opened.status.identity);
        files.close(opened.handle);
    }
}

// An entry of another kind opens as no regular file; a missing one is Absent.
TEST_P(FileSystemContractTest, OpenTellsWhatWasOpened) {
    medium->addFolder("folder.led");
    const OpenedFile folder = files.open("folder.led");
    ASSERT_EQ(folder.fault, FileFault::None);
    EXPECT_FALSE(folder.status.regular);
    files.close(folder.handle);
    EXPECT_EQ(files.open("missing.led").fault, FileFault::Absent);
}

// A file removed while open stays readable through its handle; its name is gone.
TEST_P(FileSystemContractTest, RemoveTakesTheNameAway) {
    medium->write("Kuvon.log", "log", false);
    const OpenedFile opened = files.open("Kuvon.log");
    ASSERT_EQ(opened.fault, FileFault::None);
    EXPECT_EQ(files.remove("Kuvon.log"), FileFault::None);
    EXPECT_FALSE(medium->exists("Kuvon.log"));
    EXPECT_EQ(files.find("kuvon.log").fault, FileFault::Absent);
    EXPECT_EQ(readAll(opened.handle, 64), "log");
    files.close(opened.handle);
    EXPECT_EQ(files.remove("Kuvon.log"), FileFault::Absent);
}

// Only a file marked executable may be started; a missing one is Absent.
TEST_P(FileSystemContractTest, ChecksWhetherAFileMayBeStarted) {
    medium->write("kuvon.exe", "", true);
    medium->write("plain.exe", "", false);
    EXPECT_EQ(files.checkExecutable("kuvon.exe"), FileFault::None);
    EXPECT_EQ(files.checkExecutable("plain.exe"), FileFault::Other);
    EXPECT_EQ(files.checkExecutable("missing.exe"), FileFault::Absent);
}

INSTANTIATE_TEST_SUITE_P(
    Media, FileSystemContractTest,
    ::testing::Values(MediumKind{"Posix", [] { return std::unique_ptr<Medium>(new PosixMedium); }},
                      MediumKind{"Memory",
                                 [] { return std::unique_ptr<Medium>(new MemoryMedium); }}),
    [](const ::testing::TestParamInfo<MediumKind>& info) { return std::string(info.param.name); });
}  // namespace
