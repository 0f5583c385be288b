#include "console/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <list>
#include <new>
#include <optional>

#include "console/DiskFault.h"
#include "console/DosName.h"
#include "console/FatalError.h"
#include "console/ServiceCall.h"

namespace {
constexpr std::size_t RecordSize = 128;
constexpr std::size_t LineLength = 255;
constexpr std::int16_t FirstNumber = 1;
constexpr std::int16_t LastNumber = 127;
constexpr char InputModeLetter = 'I';
constexpr char InputModeLower = 'i';
constexpr std::uint8_t InputAccess = 1;

constexpr int EndOfFile = -1;
constexpr int CarriageReturn = 0x0D;
constexpr int LineFeed = 0x0A;
constexpr int Nul = 0x00;
constexpr std::uint8_t EndOfFileMark = 0x1A;

// One open file: its number, its name, where reading stands in it, and its record buffer.
struct FileChannel {
    std::uint8_t number = 0;
    std::uint8_t access = 0;
    DosName name;
    std::uint32_t recordNumber = 0;
    std::uint16_t recordsFetched = 0;
    std::uint8_t validCount = 0;
    std::uint8_t unreadCount = 0;
    std::array<std::uint8_t, RecordSize> record{};
    int descriptor = -1;
    // The file's identity on the host, which tells whether another name denotes the same file.
    dev_t device = 0;
    ino_t inode = 0;
};

// Fills the buffer with the next record; a short last record is taken as full, its missing bytes
// NUL; a record that delivers nothing marks the end of the file for good.
void fetchRecord(FileChannel& channel) {
    ++channel.recordsFetched;
    channel.record.fill(0);
    std::size_t delivered = 0;
    while (delivered < RecordSize) {
        const ssize_t n =
            ::read(channel.descriptor, channel.record.data() + delivered, RecordSize - delivered);
        if (n > 0) {
            delivered += static_cast<std::size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            DiskFault::raise(errno);
        }
    }
    ++channel.recordNumber;
    const auto count = static_cast<std::uint8_t>(delivered > 0 ? RecordSize : 0);
    channel.validCount = count;
    channel.unreadCount = count;
}

// The next byte, or EndOfFile; the first end-of-file mark ends the file for good.
int fetchCharacter(FileChannel& channel) {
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
        fetchRecord(channel);
    }
}

// Hands the last byte fetched out again.
void stepBack(FileChannel& channel) { ++channel.unreadCount; }

bool sameFile(const FileChannel& channel, const struct stat& status) {
    return channel.device == status.st_dev && channel.inode == status.st_ino;
}
}  // namespace

struct TextFile::Channels {
    // The most recently opened first.
    std::list<FileChannel> open;
    // The one buffer every read assembles its line in.
    std::array<char, LineLength + 1> lineBuffer{};

    FileChannel* find(std::int16_t number) {
        for (FileChannel& channel : open) {
            if (channel.number == number) return &channel;
        }
        return nullptr;
    }
};

TextFile::TextFile() : channels_(std::make_unique<Channels>()) {}

TextFile::~TextFile() { closeAll(); }

void TextFile::open(std::int16_t number, std::string_view name, std::string_view mode) {
    CONSOLE_SERVICE;
    // Output, random and append access are not provided: their letters are bad modes here.
    if (mode.empty() || (mode.front() != InputModeLetter && mode.front() != InputModeLower)) {
        FatalError::raise(ErrorCode::BadFileMode);
    }
    std::optional<DosName> dosName = DosName::parse(name);
    if (!dosName) FatalError::raise(ErrorCode::BadFileName);
    if (number < FirstNumber || number > LastNumber) FatalError::raise(ErrorCode::BadFileNumber);
    if (channels_->find(number) != nullptr) FatalError::raise(ErrorCode::FileAlreadyOpen);

    const std::optional<std::string> hostName = dosName->find();
    if (!hostName) FatalError::raise(ErrorCode::FileNotFound);
    const int descriptor = ::open(hostName->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        if (errno == ENOENT) FatalError::raise(ErrorCode::FileNotFound);
        DiskFault::raise(errno);
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        const int error = errno;
        ::close(descriptor);
        DiskFault::raise(error);
    }

    try {
        channels_->open.emplace_front();
    } catch (const std::bad_alloc&) {
        ::close(descriptor);
        FatalError::raise(ErrorCode::OutOfMemory);
    }
    FileChannel& channel = channels_->open.front();
    channel.number = static_cast<std::uint8_t>(number);
    channel.name = std::move(*dosName);
    channel.descriptor = descriptor;
    channel.device = status.st_dev;
    channel.inode = status.st_ino;
    channel.access = InputAccess;
    fetchRecord(channel);
}

std::string TextFile::readLine(std::int16_t number) {
    CONSOLE_SERVICE;
    FileChannel* found = channels_->find(number);
    if (found == nullptr) FatalError::raise(ErrorCode::BadFileNumber);
    FileChannel& channel = *found;

    int c = fetchCharacter(channel);
    if (c == EndOfFile) FatalError::raise(ErrorCode::InputPastEnd);

    char* const line = channels_->lineBuffer.data();
    std::size_t length = 0;
    bool afterLineFeed = false;
    while (c != EndOfFile) {
        // A CR ends the line unless it comes right after a kept LF; it takes one LF with it.
        if (c == CarriageReturn && !afterLineFeed) {
            const int next = fetchCharacter(channel);
            if (next != LineFeed && next != EndOfFile) stepBack(channel);
            break;
        }
        afterLineFeed = c == LineFeed;
        if (c != Nul) {
            line[length++] = static_cast<char>(c);
            if (length == LineLength) break;
        }
        c = fetchCharacter(channel);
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
            ::close(it->descriptor);
            open.erase(it);
            return;
        }
    }
}

void TextFile::closeAll() {
    auto& open = channels_->open;
    while (!open.empty()) {
        ::close(open.front().descriptor);
        open.pop_front();
    }
}

bool TextFile::isOpen(std::string_view name) const {
    if (channels_->open.empty()) return false;
    const std::optional<DosName> dosName = DosName::parse(name);
    if (!dosName) return false;
    const std::optional<std::string> hostName = dosName->find();
    struct stat status {};
    if (!hostName || ::stat(hostName->c_str(), &status) != 0) return false;
    for (const FileChannel& channel : channels_->open) {
        if (sameFile(channel, status)) return true;
    }
    return false;
}
