/*
 * Both ways of leaving are recorded before anything is thrown, so a test that catches the
 * exception can still inspect them.
 */
#include "tests/support/FakeProcessHost.h"

void FakeProcessHost::exit(int status) {
    exits_.push_back(status);
    throw ProcessExited{status};
}

void FakeProcessHost::replaceWith(const std::string& path,
                                  const std::vector<std::string>& environment) {
    replacements_.push_back({path, arguments_, environment});
    if (!startsFail_) throw ProcessReplaced{path};
}
