#include <gtest/gtest.h>

#include <vector>

#include "console/DiskFault.h"
#include "tests/support/FatalCatcher.h"

namespace {
struct FaultCase {
    const char* property;
    FileFault fault;
    ErrorCode code;
    bool mediumFault;
};

const std::vector<FaultCase>& faultCases() {
    static const std::vector<FaultCase> cases = {
        {"a read-only medium", FileFault::WriteProtected, ErrorCode::DiskWriteProtect, true},
        {"a missing or unready device", FileFault::NotReady, ErrorCode::DiskNotReady, true},
        {"a failing medium", FileFault::MediaFailure, ErrorCode::DiskMediaError, true},
        {"a refusal on a writable medium", FileFault::Other, ErrorCode::DiskMediaError, false},
        {"a file that is gone", FileFault::Absent, ErrorCode::DiskMediaError, false},
    };
    return cases;
}

// Each fault has its disk error, and only the medium's own faults count as faults of the medium.
TEST(DiskFaultTest, EachFaultHasItsDiskError) {
    for (const FaultCase& c : faultCases()) {
        SCOPED_TRACE(c.property);
        EXPECT_EQ(DiskFault::codeFor(c.fault), c.code);
        EXPECT_EQ(DiskFault::isMediumFault(c.fault), c.mediumFault);
    }
}

// Raising a fault ends in the fatal report of its disk error.
TEST(DiskFaultTest, RaiseReportsTheDiskError) {
    for (const FaultCase& c : faultCases()) {
        SCOPED_TRACE(c.property);
        EXPECT_FATAL(DiskFault::raise(c.fault), c.code);
    }
}
}  // namespace
