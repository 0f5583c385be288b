#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "console/host/JobControl.h"

namespace {
int answerPipe = -1;

// Writes the answer where the test reads it, then leaves.
[[noreturn]] void answer() {
    const char result = JobControl::stopCanBeResumed() ? 'y' : 'n';
    [[maybe_unused]] const ssize_t n = ::write(answerPipe, &result, 1);
    ::_exit(0);
}

// Runs the step in a child and waits for it; the child leaves with _exit.
template <typename Step>
void inChild(Step step) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        step();
        ::_exit(0);
    }
    int status = 0;
    if (pid > 0) ::waitpid(pid, &status, 0);
}

struct Arrangement {
    const char* name;
    // Runs in a child of the test, which leads a new session; ends by calling answer() somewhere.
    void (*arrange)();
    bool resumable;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const Arrangement& arrangement, std::ostream* out) { *out << arrangement.name; }

const Arrangement Arrangements[] = {
    // The program started by a terminal window, tmux or ssh: it leads its session.
    {"LeadsItsSession", [] { answer(); }, false},
    // A job of the session's leader, as a shell with job control starts it.
    {"JobOfTheSessionLeader",
     [] {
         inChild([] {
             ::setpgid(0, 0);
             answer();
         });
     },
     true},
    // A child of the leader in the leader's own group, as a shell without job control runs it.
    {"InTheLeadersGroup", [] { inChild([] { answer(); }); }, false},
    // Two levels down within the leader's group.
    {"DeepInTheLeadersGroup", [] { inChild([] { inChild([] { answer(); }); }); }, false},
    // A job started by a process of the leader's group, itself in the session: a script's job.
    {"JobOfAGroupMember",
     [] {
         inChild([] {
             inChild([] {
                 ::setpgid(0, 0);
                 answer();
             });
         });
     },
     true},
    // A job whose parent has gone: adopted outside the session, nobody there to resume it.
    {"AdoptedAfterItsParentLeft",
     [] {
         inChild([] {
             const pid_t parent = ::getpid();
             if (::fork() == 0) {
                 ::setpgid(0, 0);
                 const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                 while (::getppid() == parent && std::chrono::steady_clock::now() < deadline) {
                     std::this_thread::sleep_for(std::chrono::milliseconds(1));
                 }
                 answer();
             }
         });
     },
     false},
};

class JobControlTest : public ::testing::TestWithParam<Arrangement> {};

// A stop can be resumed only where a process of the session outside the program's process group
// stands above it: a job of the leader or of a group member; not where the program leads the
// session, nor where its group's line of parents leaves the session.
TEST_P(JobControlTest, StopCanBeResumedOnlyBelowAJobControlShell) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::fflush(nullptr);
    const pid_t leader = ::fork();
    if (leader == 0) {
        ::close(fds[0]);
        answerPipe = fds[1];
        ::setsid();
        GetParam().arrange();
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string got;
    char buffer[8];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) got.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(leader, &status, 0);
    EXPECT_EQ(got, GetParam().resumable ? "y" : "n");
}

INSTANTIATE_TEST_SUITE_P(Arrangements, JobControlTest, ::testing::ValuesIn(Arrangements),
                         [](const ::testing::TestParamInfo<Arrangement>& info) {
                             return std::string(info.param.name);
                         });
}  // namespace
