#pragma once
// Lets a test observe a fatal error: while a FatalCatcher lives, FatalError throws the report
// instead of ending the program.
#include <gtest/gtest.h>

#include "console/ErrorMessageTable.h"
#include "console/FatalError.h"

class FatalCatcher {
  public:
    FatalCatcher() : previous_(FatalError::setEnding({&FatalCatcher::toss, nullptr})) {}
    ~FatalCatcher() { FatalError::setEnding(previous_); }
    FatalCatcher(const FatalCatcher&) = delete;
    FatalCatcher& operator=(const FatalCatcher&) = delete;

  private:
    static void toss(void* /*context*/, const FatalReport& report) { throw report; }
    FatalError::Ending previous_;
};

// Expects the statement to end in a fatal error with this code (the message is checked too).
#define EXPECT_FATAL(statement, expectedCode)                                         \
    do {                                                                              \
        FatalCatcher fatalCatcher_;                                                   \
        try {                                                                         \
            statement;                                                                \
            ADD_FAILURE() << "no fatal error from: " #statement;                      \
        } catch (const FatalReport& report_) {                                        \
            EXPECT_FALSE(report_.isBreak);                                            \
            EXPECT_EQ(static_cast<int>(report_.code), static_cast<int>(expectedCode)) \
                << ErrorMessageTable::messageFor(report_.code);                       \
        }                                                                             \
    } while (false)

// Expects the statement to end in the break report.
#define EXPECT_BREAK_REPORT(statement)                            \
    do {                                                          \
        FatalCatcher fatalCatcher_;                               \
        try {                                                     \
            statement;                                            \
            ADD_FAILURE() << "no break report from: " #statement; \
        } catch (const FatalReport& report_) {                    \
            EXPECT_TRUE(report_.isBreak);                         \
        }                                                         \
    } while (false)
