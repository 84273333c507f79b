// SIGTERM, SIGINT and SIGHUP ask the program to end (signals.h).
// The handler only writes a byte into a pipe, which is all a signal handler
// may safely do; the drivers wait on the pipe beside their own events and
// turn it into an EndRequest the platform handles like any other event.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "signals.h"

namespace host {
namespace {

int g_pipe[2] = {-1, -1};
std::atomic<bool> g_requested{false};

void OnSignal(int) {
    int saved = errno;
    g_requested.store(true);
    char byte = 1;
    if (g_pipe[1] >= 0) (void)!write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

void WatchEndSignals() {
    if (g_pipe[0] >= 0) return;
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &action, nullptr);
}

bool EndRequested() { return g_requested.load(); }

int EndSignalFd() { return g_pipe[0]; }

bool TakeEndRequest(Event& event) {
    static bool delivered = false;
    if (delivered || !g_requested.load()) return false;
    delivered = true;
    char drain[16];
    while (g_pipe[0] >= 0 && read(g_pipe[0], drain, sizeof drain) > 0) {
    }
    event = Event{};
    event.kind = EventKind::EndRequest;
    return true;
}

}  // namespace host
