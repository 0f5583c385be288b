#include "console/TextFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <list>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "console/DiskFault.h"
#include "console/DosName.h"
#include "console/FatalError.h"
#include "console/FileLookup.h"
#include "console/FileSystem.h"
#include "console/LineLength.h"
#include "console/ServiceCall.h"

namespace {
constexpr std::size_t RecordSize = 128;
// The most read from the file at once. A whole block is asked for whenever the records have used
// up the last one, so a long file costs one call to the host per block rather than per record.
constexpr std::size_t LargestBlock = std::size_t{64} * 1024;
constexpr std::int16_t FirstNumber = 1;
constexpr std::int16_t LastNumber = 127;
constexpr char InputModeLetter = 'I';
constexpr char InputModeLower = 'i';

constexpr int EndOfFile = -1;
constexpr int CarriageReturn = 0x0D;
constexpr int LineFeed = 0x0A;
constexpr int Nul = 0x00;
constexpr std::uint8_t EndOfFileMark = 0x1A;

// One open file: its number, where reading stands in it, and its record buffer.
struct FileChannel {
    std::uint8_t number = 0;
    std::uint8_t validCount = 0;
    std::uint8_t unreadCount = 0;
    std::array<std::uint8_t, RecordSize> record{};
    FileHandle handle = FileHandle::None;
    // The file's identity on the host, which tells whether another name denotes the same file.
    FileIdentity identity;
    // What was read from the file and not yet taken into a record: block[blockStart, blockEnd).
    std::vector<std::uint8_t> block;
    std::size_t blockStart = 0;
    std::size_t blockEnd = 0;
};

// A block of whole records, as large as the file was at its opening, within 1 and LargestBlock
// records' worth: a short file takes little memory, a long one is read in few calls.
std::size_t blockSizeFor(std::uint64_t fileSize) {
    const std::uint64_t records = (fileSize + RecordSize - 1) / RecordSize;
    // At most LargestBlock / RecordSize, so that it fits a size_t of 32 bits (the page's).
    const auto blockRecords =
        static_cast<std::size_t>(std::clamp<std::uint64_t>(records, 1, LargestBlock / RecordSize));
    return blockRecords * RecordSize;
}

// Fills the buffer with the next record of the file's bytes, as the host delivers them in blocks;
// a short last record is taken as full, its missing bytes NUL; a record that delivers nothing
// marks the end of the file for good.
void fetchRecord(FileChannel& channel, FileSystem& fileSystem, const Termination& termination) {
    channel.record.fill(0);
    std::size_t delivered = 0;
    while (delivered < RecordSize) {
        if (channel.blockStart == channel.blockEnd) {
            // A read of any length, a line of a gigabyte of NUL bytes even, must not outlast a
            // request to end the program: it is looked for before every block.
            termination.check();
            const ReadBytes read = fileSystem.read(channel.handle, channel.block);
            if (read.fault != FileFault::None) DiskFault::raise(read.fault);
            if (read.count == 0) break;
            channel.blockStart = 0;
            channel.blockEnd = std::min(read.count, channel.block.size());
        }
        const std::size_t taken =
            std::min(RecordSize - delivered, channel.blockEnd - channel.blockStart);
        std::memcpy(channel.record.data() + delivered, channel.block.data() + channel.blockStart,
                    taken);
        channel.blockStart += taken;
        delivered += taken;
    }
    const auto count = static_cast<std::uint8_t>(delivered > 0 ? RecordSize : 0);
    channel.validCount = count;
    channel.unreadCount = count;
}

// The next byte, or EndOfFile; the first end-of-file mark ends the file for good.
int fetchCharacter(FileChannel& channel, FileSystem& fileSystem, const Termination& termination) {
    for (;;) {
        if (channel.unreadCount > 0) {
            const std::uint8_t byte = channel.record[channel.validCount - channel.unreadCount];
            --channel.unreadCount;
            if (byte == EndOfFileMark) {
                channel.validCount = 0;
                channel.unreadCount = 0;
                return EndOfFile;
            }
            return byte;
        }
        if (channel.validCount == 0) return EndOfFile;
        fetchRecord(channel, fileSystem, termination);
    }
}

// Takes the NUL bytes that follow in the record at once: each would be dropped from the line and
// leave it as the NUL before them did, so a long run of them (a sparse file) costs little.
void skipNuls(FileChannel& channel) {
    const std::uint8_t* next = channel.record.data() + (channel.validCount - channel.unreadCount);
    while (channel.unreadCount > 0 && *next == Nul) {
        ++next;
        --channel.unreadCount;
    }
}

// Hands the last byte fetched out again.
void stepBack(FileChannel& channel) { ++channel.unreadCount; }
}  // namespace

struct TextFile::Channels {
    // The most recently opened first.
    std::list<FileChannel> open;
    // The one buffer every read assembles its line in.
    std::array<char, MaxLineLength + 1> lineBuffer{};

    FileChannel* find(std::int16_t number) {
        for (FileChannel& channel : open) {
            if (channel.number == number) return &channel;
        }
        return nullptr;
    }
};

TextFile::TextFile(FileSystem& fileSystem, Termination termination)
    : fileSystem_(fileSystem),
      termination_(std::move(termination)),
      channels_(std::make_unique<Channels>()) {}

TextFile::~TextFile() { closeAll(); }

void TextFile::open(std::int16_t number, std::string_view name, std::string_view mode) {
    CONSOLE_SERVICE;
    // Output, random and append access are not provided: their letters are bad modes here.
    if (mode.empty() || (mode.front() != InputModeLetter && mode.front() != InputModeLower)) {
        FatalError::raise(ErrorCode::BadFileMode);
    }
    const std::optional<DosName> dosName = DosName::parse(name);
    if (!dosName) FatalError::raise(ErrorCode::BadFileName);
    if (number < FirstNumber || number > LastNumber) FatalError::raise(ErrorCode::BadFileNumber);
    if (channels_->find(number) != nullptr) FatalError::raise(ErrorCode::FileAlreadyOpen);

    const std::optional<FoundFile> found = FileLookup::find(fileSystem_, *dosName);
    if (!found) FatalError::raise(ErrorCode::FileNotFound);
    const OpenedFile opened = fileSystem_.open(found->name);
    if (opened.fault == FileFault::Absent) FatalError::raise(ErrorCode::FileNotFound);
    if (opened.fault != FileFault::None) DiskFault::raise(opened.fault);
    // The name may denote something else by now (a FIFO or a device put in its place): only what
    // was opened counts, and a file of another kind is no file here, as at the look-up.
    if (!opened.status.regular) {
        fileSystem_.close(opened.handle);
        FatalError::raise(ErrorCode::FileNotFound);
    }

    std::vector<std::uint8_t> block;
    try {
        block.resize(blockSizeFor(opened.status.size));
        channels_->open.emplace_front();
    } catch (const std::bad_alloc&) {
        fileSystem_.close(opened.handle);
        FatalError::raise(ErrorCode::OutOfMemory);
    }
    FileChannel& channel = channels_->open.front();
    channel.block = std::move(block);
    channel.number = static_cast<std::uint8_t>(number);
    channel.handle = opened.handle;
    channel.identity = opened.status.identity;
    fetchRecord(channel, fileSystem_, termination_);
}

std::string TextFile::readLine(std::int16_t number) {
    CONSOLE_SERVICE;
    FileChannel* found = channels_->find(number);
    if (found == nullptr) FatalError::raise(ErrorCode::BadFileNumber);
    FileChannel& channel = *found;

    int c = fetchCharacter(channel, fileSystem_, termination_);
    if (c == EndOfFile) FatalError::raise(ErrorCode::InputPastEnd);

    char* const line = channels_->lineBuffer.data();
    std::size_t length = 0;
    bool afterLineFeed = false;
    while (c != EndOfFile) {
        // A CR ends the line unless it comes right after a kept LF; it takes one LF with it.
        if (c == CarriageReturn && !afterLineFeed) {
            const int next = fetchCharacter(channel, fileSystem_, termination_);
            if (next != LineFeed && next != EndOfFile) stepBack(channel);
            break;
        }
        afterLineFeed = c == LineFeed;
        if (c != Nul) {
            line[length++] = static_cast<char>(c);
            if (length == MaxLineLength) break;
        } else {
            skipNuls(channel);
        }
        c = fetchCharacter(channel, fileSystem_, termination_);
    }
    line[length] = '\0';

    try {
        return std::string(line, length);
    } catch (const std::bad_alloc&) {
        FatalError::raise(ErrorCode::OutOfStringSpace);
    }
}

void TextFile::close(std::int16_t number) {
    auto& open = channels_->open;
    for (auto it = open.begin(); it != open.end(); ++it) {
        if (it->number == number) {
            // A file only read from has nothing to lose at closing; its outcome is of no interest.
            fileSystem_.close(it->handle);
            open.erase(it);
            return;
        }
    }
}

void TextFile::closeAll() {
    auto& open = channels_->open;
    while (!open.empty()) {
        fileSystem_.close(open.front().handle);
        open.pop_front();
    }
}

bool TextFile::isOpen(std::string_view name) const {
    if (channels_->open.empty()) return false;
    const std::optional<DosName> dosName = DosName::parse(name);
    if (!dosName) return false;
    const std::optional<FoundFile> found = FileLookup::find(fileSystem_, *dosName);
    if (!found) return false;
    for (const FileChannel& channel : channels_->open) {
        if (channel.identity == found->identity) return true;
    }
    return false;
}
