#pragma once
// The terminal's character set: UTF-8 where the locale's character set is UTF-8 or ELEPHANT_UTF8
// is "1"; ASCII with the line-drawing set elsewhere, or where ELEPHANT_UTF8 is "0".
#include "console/Terminal.h"

class TerminalCharsetChoice {
  public:
    // The choice from the value of ELEPHANT_UTF8 (null when unset) and the name of the locale's
    // character set (as nl_langinfo(CODESET) gives it).
    static TerminalCharset choose(const char* forced, const char* codeset);
    // The choice from this process's environment.
    static TerminalCharset ofEnvironment();
};
