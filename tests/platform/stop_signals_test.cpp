// The stop signals, each case in a child process of its own: a loop takes
// the first stop signal and ends in order (status 0: the grace would have
// ended it by the signal); a program stuck in a call that never comes back
// still ends by the signal; a second signal ends it at once (by that
// signal, not the first); a signal ignored at the start stays ignored; one
// blocked by whoever started the program still arrives.
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel.h"
#include "platform_test_hooks.h"
#include "stop_signals.h"
#include "user_internal.h"

namespace {

// What the child does once its stop signals are up.
enum class Then {
    kLoop,   // runs a message loop; exits 0 when it ended by the signal sent
    kStuck,  // blocks in a read that nothing will ever answer
};

// What the child has before StartStopSignals.
enum class Before { kNothing, kHangupIgnored, kTermBlocked };

struct Case {
    const char *name;
    Before before;
    Then then;
    std::vector<int> signals;  // sent in turn, 0.2 s apart
    bool signalled;            // the child is ended by a signal (else it exits)
    int status;                // that signal, or the exit status
};

double Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

[[noreturn]] void Child(const Case &c, int ready) {
    // A child starts as the program does, whatever the cases run before
    // left in this process.
    EndStopSignals();
    ResetUser();
    SetFakeClockAutoAdvance(false);  // its loop waits in real time
    if (c.before == Before::kHangupIgnored) signal(SIGHUP, SIG_IGN);
    if (c.before == Before::kTermBlocked) {
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        sigprocmask(SIG_BLOCK, &term, nullptr);
    }
    StartStopSignals();
    const char byte = 1;
    (void)!write(ready, &byte, 1);
    if (c.then == Then::kStuck) {
        int never[2];
        if (pipe(never) != 0) _exit(10);
        char b;
        (void)!read(never[0], &b, 1);
        _exit(11);  // the read came back
    }
    SetPresenter(HeadlessPresenter());
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    const int expected = c.signals.back();
    _exit(StopSignalTaken() == expected ? 0 : 12);
}

TEST(StopSignals, EndTheProgramAsPromised) {
    // clang-format off
    const Case cases[] = {
        {"SIGTERM ends the loop",           Before::kNothing,       Then::kLoop,  {SIGTERM},         false, 0},
        {"SIGINT ends the loop",            Before::kNothing,       Then::kLoop,  {SIGINT},          false, 0},
        {"SIGHUP ends the loop",            Before::kNothing,       Then::kLoop,  {SIGHUP},          false, 0},
        {"a stuck call ends by the signal", Before::kNothing,       Then::kStuck, {SIGTERM},         true,  SIGTERM},
        {"a second signal ends at once",    Before::kNothing,       Then::kStuck, {SIGTERM, SIGINT}, true,  SIGINT},
        {"an ignored hangup stays ignored", Before::kHangupIgnored, Then::kLoop,  {SIGHUP, SIGTERM}, false, 0},
        {"a blocked SIGTERM still arrives", Before::kTermBlocked,   Then::kLoop,  {SIGTERM},         false, 0},
    };
    // clang-format on
    for (const Case &c : cases) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) Child(c, ready[1]);
        close(ready[1]);
        char byte;
        ASSERT_EQ(read(ready[0], &byte, 1), 1) << c.name;
        close(ready[0]);
        usleep(100 * 1000);  // into the loop or the read
        const double start = Now();
        for (size_t i = 0; i < c.signals.size(); ++i) {
            if (i > 0) usleep(200 * 1000);
            kill(child, c.signals[i]);
        }
        int status = 0;
        for (;;) {
            if (waitpid(child, &status, WNOHANG) == child) break;
            if (Now() - start > 10.0) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                FAIL() << c.name << ": still running after 10 s";
            }
            usleep(10 * 1000);
        }
        if (c.signalled) {
            ASSERT_TRUE(WIFSIGNALED(status)) << c.name << ": status " << status;
            EXPECT_EQ(WTERMSIG(status), c.status) << c.name;
        } else {
            ASSERT_TRUE(WIFEXITED(status)) << c.name << ": status " << status;
            EXPECT_EQ(WEXITSTATUS(status), c.status) << c.name;
        }
    }
}

}  // namespace
