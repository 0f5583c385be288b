#include "console/host/TerminalCharsetChoice.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cstdlib>
#include <string_view>

namespace {
constexpr const char* ForceUtf8Variable = "ELEPHANT_UTF8";
}  // namespace

TerminalCharset TerminalCharsetChoice::choose(const char* forced, const char* codeset) {
    if (forced != nullptr && std::string_view(forced) == "1") return TerminalCharset::Utf8;
    if (forced != nullptr && std::string_view(forced) == "0") {
        return TerminalCharset::AsciiWithLineDrawing;
    }
    // A locale that cannot be loaded is the C locale, whose character set is ASCII.
    if (codeset != nullptr &&
        (::strcasecmp(codeset, "UTF-8") == 0 || ::strcasecmp(codeset, "UTF8") == 0)) {
        return TerminalCharset::Utf8;
    }
    return TerminalCharset::AsciiWithLineDrawing;
}

// The locale named by the environment, asked for its character set without making it the program's
// own: nothing else in the program is to read or write text by the locale.
TerminalCharset TerminalCharsetChoice::ofEnvironment() {
    const char* codeset = nullptr;
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale != static_cast<locale_t>(nullptr)) codeset = ::nl_langinfo_l(CODESET, locale);
    const TerminalCharset charset = choose(std::getenv(ForceUtf8Variable), codeset);
    if (locale != static_cast<locale_t>(nullptr)) ::freelocale(locale);
    return charset;
}
