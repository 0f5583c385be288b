#include "console/DiskFault.h"

#include <sys/statvfs.h>

#include <cerrno>

#include "console/FatalError.h"

namespace {
// Every file lives in the working directory, so its medium is the one that holds ".".
bool workingMediumIsReadOnly() {
    struct statvfs medium {};
    return ::statvfs(".", &medium) == 0 && (medium.f_flag & ST_RDONLY) != 0;
}
}  // namespace

ErrorCode DiskFault::codeFor(int hostError) {
    switch (hostError) {
        case EROFS:
            return ErrorCode::DiskWriteProtect;
        case EACCES:
            return workingMediumIsReadOnly() ? ErrorCode::DiskWriteProtect
                                             : ErrorCode::DiskMediaError;
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM:
            return ErrorCode::DiskNotReady;
        default:
            return ErrorCode::DiskMediaError;
    }
}

bool DiskFault::isMediumFault(int hostError) {
    switch (hostError) {
        case EROFS:
        case EIO:
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM:
            return true;
        case EACCES:
            return workingMediumIsReadOnly();
        default:
            return false;
    }
}

void DiskFault::raise(int hostError) { FatalError::raise(codeFor(hostError)); }
