// How the program stops from outside: the stop signals' handler, the
// descriptor the event loops watch, the grace for a loop to take one, and
// the end when the display goes away.
//
// The handler only writes a byte to a pipe, sets a number and arms an
// alarm, all of them safe in a signal handler. The signals stay unblocked
// (a blocked signal could not end a program stuck in a call), so each
// thread may take one; the pipe wakes whichever loop waits.
#include "stop_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "kernel.h"

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr unsigned kGraceSeconds = 2;  // for a loop to take a stop signal

struct StopSignals {
    bool started = false;
    int pipe[2] = {-1, -1};
    struct sigaction before[3] = {};  // each stop signal's handling before
    bool caught[3] = {};              // caught (not ignored at the start)
    struct sigaction alarm_before = {};
};
StopSignals g_stop;

// The signal waiting to be taken, and the one taken (0: none).
volatile sig_atomic_t g_waiting = 0;
volatile sig_atomic_t g_taken = 0;

// Ends the program as signal_number would by default (also from inside
// its own handler, where it is blocked until now).
void EndBySignal(int signal_number) {
    struct sigaction plain = {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal_number, &plain, nullptr);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(signal_number);
    _exit(128 + signal_number);  // (not reached: the default ends the program)
}

void OnStopSignal(int signal_number) {
    const int saved = errno;
    if (g_waiting != 0 || g_taken != 0) EndBySignal(signal_number);
    g_waiting = signal_number;
    const char byte = 1;
    (void)!write(g_stop.pipe[1], &byte, 1);
    alarm(kGraceSeconds);
    errno = saved;
}

// No loop took the stop signal in time.
void OnGraceOver(int) {
    const int waiting = g_waiting;
    if (waiting != 0) EndBySignal(waiting);
}

}  // namespace

void StartStopSignals() {
    if (g_stop.started) return;
    if (pipe2(g_stop.pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_stop.pipe[0] = g_stop.pipe[1] = -1;
        return;  // the signals keep their default: they still end the program
    }
    g_stop.started = true;
    struct sigaction grace = {};
    grace.sa_handler = OnGraceOver;
    sigemptyset(&grace.sa_mask);
    sigaction(SIGALRM, &grace, &g_stop.alarm_before);
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int s : kStopSignals) sigaddset(&action.sa_mask, s);
    // Calls the signal comes in the middle of go on (the grace ends one
    // that does not come back).
    action.sa_flags = SA_RESTART;
    sigset_t stops;
    sigemptyset(&stops);
    for (size_t i = 0; i < std::size(kStopSignals); ++i) {
        const int s = kStopSignals[i];
        sigaddset(&stops, s);
        sigaction(s, nullptr, &g_stop.before[i]);
        // A signal ignored when the program started (nohup) stays ignored.
        if (g_stop.before[i].sa_handler == SIG_IGN) continue;
        sigaction(s, &action, nullptr);
        g_stop.caught[i] = true;
    }
    // Blocked by whoever started us, they would never arrive.
    sigprocmask(SIG_UNBLOCK, &stops, nullptr);
}

void EndStopSignals() {
    if (!g_stop.started) return;
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        if (g_stop.caught[i]) sigaction(kStopSignals[i], &g_stop.before[i], nullptr);
    alarm(0);
    sigaction(SIGALRM, &g_stop.alarm_before, nullptr);
    close(g_stop.pipe[0]);
    close(g_stop.pipe[1]);
    g_stop = StopSignals{};
    g_waiting = 0;
    g_taken = 0;
}

int StopSignalDescriptor() { return g_stop.started ? g_stop.pipe[0] : -1; }

int TakeStopSignal() {
    if (!g_stop.started || g_waiting == 0) return 0;
    const int taken = g_waiting;
    g_taken = taken;  // first, so that a second signal now ends the program
    alarm(0);
    char bytes[16];
    while (read(g_stop.pipe[0], bytes, sizeof bytes) > 0) {
    }
    g_waiting = 0;
    return taken;
}

int StopSignalTaken() { return g_taken; }

void EndForLostDisplay(const char *display_name) {
    // Written at once and in one piece: Xlib calls this from its error
    // handler, and nothing after it may touch the display.
    char line[512];
    std::snprintf(line, sizeof line, "%s: lost the connection to the display %s; ending\n",
                  GetProgramNames().command, display_name != nullptr ? display_name : "");
    (void)!write(2, line, std::strlen(line));
    _exit(1);
}
