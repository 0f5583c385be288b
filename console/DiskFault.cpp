/*
 * Two separate switches sort a host file fault, one choosing its error code and one telling medium
 * faults apart, and raise ends the program through FatalError.
 */
#include "console/DiskFault.h"

#include "console/FatalError.h"

ErrorCode DiskFault::codeFor(FileFault fault) {
    switch (fault) {
        case FileFault::WriteProtected:
            return ErrorCode::DiskWriteProtect;
        case FileFault::NotReady:
            return ErrorCode::DiskNotReady;
        // None and Absent land here too, so a caller has to sort them out beforehand.
        default:
            return ErrorCode::DiskMediaError;
    }
}

bool DiskFault::isMediumFault(FileFault fault) {
    switch (fault) {
        case FileFault::WriteProtected:
        case FileFault::NotReady:
        case FileFault::MediaFailure:
            return true;
        default:
            return false;
    }
}

void DiskFault::raise(FileFault fault) { FatalError::raise(codeFor(fault)); }
