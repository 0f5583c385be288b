#pragma once
// The faults a host's file system reports, in the console's own terms: which of them are faults of
// the medium, and which disk error each becomes, is DiskFault's to say.
#include <cstdint>

enum class FileFault : std::uint8_t {
    None,
    // No such entry (or the path to it is none).
    Absent,
    // The medium is read-only: a write, or a refusal on a read-only medium.
    WriteProtected,
    // The medium or its device is missing or not ready.
    NotReady,
    // The medium failed while it was read or written.
    MediaFailure,
    // Any other fault: a missing permission on a writable medium, a lack of resources, a folder
    // that is gone. Not the medium's own fault.
    Other,
};
