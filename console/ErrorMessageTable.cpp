/*
 * Turns an error code into its message by a linear search through a constant table. The table ends
 * in a catch-all entry, so a code without a text of its own still gets a message. The returned
 * views point to string literals, so callers may keep them for the whole run.
 */
#include "console/ErrorMessageTable.h"

#include <array>

namespace {
struct Entry {
    ErrorCode code;
    std::string_view message;
};

// Searched in order; the last entry matches every code. The numbers are ErrorCode's alone.
constexpr std::array<Entry, 35> Table{{
    {ErrorCode::SyntaxError, "Syntax error"},
    {ErrorCode::ReturnWithoutGosub, "RETURN without GOSUB"},
    {ErrorCode::OutOfData, "Out of DATA"},
    {ErrorCode::IllegalFunctionCall, "Illegal function call"},
    {ErrorCode::Overflow, "Overflow"},
    {ErrorCode::OutOfMemory, "Out of memory"},
    {ErrorCode::SubscriptOutOfRange, "Subscript out of range"},
    {ErrorCode::DivisionByZero, "Division by zero"},
    {ErrorCode::TypeMismatch, "Type mismatch"},
    {ErrorCode::OutOfStringSpace, "Out of string space"},
    {ErrorCode::StringFormulaTooComplex, "String formula too complex"},
    {ErrorCode::NoResume, "No RESUME"},
    {ErrorCode::ResumeWithoutError, "RESUME without error"},
    {ErrorCode::DeviceTimeout, "Device Timeout"},
    {ErrorCode::DeviceFault, "Device Fault"},
    {ErrorCode::OutOfPaper, "Out of Paper"},
    {ErrorCode::FieldOverflow, "FIELD overflow"},
    {ErrorCode::InternalError, "Internal error"},
    {ErrorCode::BadFileNumber, "Bad file number"},
    {ErrorCode::FileNotFound, "File not found"},
    {ErrorCode::BadFileMode, "Bad file mode"},
    {ErrorCode::FileAlreadyOpen, "File already open"},
    {ErrorCode::DeviceIoError, "Device I/O Error"},
    {ErrorCode::FileAlreadyExists, "File already exists"},
    {ErrorCode::DiskFull, "Disk full"},
    {ErrorCode::InputPastEnd, "Input past end"},
    {ErrorCode::BadRecordNumber, "Bad record number"},
    {ErrorCode::BadFileName, "Bad file name"},
    {ErrorCode::TooManyFiles, "Too many files"},
    {ErrorCode::DeviceUnavailable, "Device Unavailable"},
    {ErrorCode::CommunicationBufferOverflow, "Communication buffer overflow"},
    {ErrorCode::DiskWriteProtect, "Disk Write Protect"},
    {ErrorCode::DiskNotReady, "Disk not Ready"},
    {ErrorCode::DiskMediaError, "Disk Media Error"},
    {ErrorCode::UnprintableError, "Unprintable error"},
}};
}  // namespace

std::string_view ErrorMessageTable::messageFor(std::uint8_t code) {
    // Order matters only at the end: an entry placed after UnprintableError could not be reached,
    // so new codes go before it, with the array's size raised to match.
    for (const Entry& entry : Table) {
        // Compared as numbers, since the byte may be a value that ErrorCode does not name; such a
        // byte matches nothing until the second test accepts the last entry.
        if (static_cast<std::uint8_t>(entry.code) == code ||
            entry.code == ErrorCode::UnprintableError) {
            return entry.message;
        }
    }
    // Not reached while the table holds the UnprintableError entry, which matches any code.
    return {};
}
