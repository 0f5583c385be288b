#pragma once
// How the host's faults on files become the disk errors: a read-only medium is "Disk Write
// Protect", a missing or unready device "Disk not Ready", and every other fault "Disk Media Error".
// It knows nothing of which operation failed; its callers decide which faults they examine at all.
#include "console/ErrorCode.h"
#include "console/FileFault.h"

class DiskFault {
  public:
    // The disk error for a fault.
    static ErrorCode codeFor(FileFault fault);
    // True for a fault of the medium or its device, false for a refusal such as a missing
    // permission on a writable medium or a file that is gone.
    static bool isMediumFault(FileFault fault);
    // Ends the program with the disk error for the fault.
    [[noreturn]] static void raise(FileFault fault);
};
