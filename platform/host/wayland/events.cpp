// The wayland driver's waiting: the compositor's events are read and
// dispatched (the listeners queue the host's events), and the program gets
// them one at a time.  An ending signal and a key's repeat wake the wait too.
#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "wayland_driver.h"

namespace host::wayland {

void WaylandDriver::ConnectionLost() {
    int e = wl_display_get_error(display_);
    std::fprintf(stderr, "WAYLAND_DISPLAY: the connection to the compositor at \"%s\" was lost: %s\n",
                 settings_.waylandDisplay.c_str(), std::strerror(e ? e : EPIPE));
    std::fflush(stderr);
    throw RunEnd{2};
}

void WaylandDriver::Dispatch(int timeout) {
    if (wl_display_dispatch_pending(display_) < 0) ConnectionLost();
    while (wl_display_prepare_read(display_) != 0)
        if (wl_display_dispatch_pending(display_) < 0) ConnectionLost();
    // What we asked for goes out before we wait for the answer; a full
    // socket takes the rest once the compositor has read.
    while (wl_display_flush(display_) < 0 && errno == EAGAIN) {
        pollfd out = {wl_display_get_fd(display_), POLLOUT, 0};
        poll(&out, 1, 100);
    }
    pollfd watch[2] = {{wl_display_get_fd(display_), POLLIN, 0}, {EndSignalFd(), POLLIN, 0}};
    nfds_t count = watch[1].fd >= 0 && !EndRequested() ? 2 : 1;
    int n = timeout == 0 ? 0 : poll(watch, count, timeout);
    if (n > 0 && (watch[0].revents & (POLLIN | POLLERR | POLLHUP))) {
        if (wl_display_read_events(display_) < 0) ConnectionLost();
    } else {
        wl_display_cancel_read(display_);
    }
    if (wl_display_dispatch_pending(display_) < 0) ConnectionLost();
    FocusSettled();
    Sweep();
    Event end;
    if (TakeEndRequest(end)) Push(end);
}

bool WaylandDriver::TakePending(Event& event) {
    if (pending_.empty()) return false;
    event = pending_.front();
    pending_.pop_front();
    return true;
}

bool WaylandDriver::WaitEvent(std::optional<uint32_t> deadline, Event& event) {
    for (;;) {
        RepeatDue();
        if (TakePending(event)) return true;
        int timeout = -1;
        if (deadline) {
            int32_t left = int32_t(*deadline - Ticks());
            if (left <= 0) return PollEvent(event);
            timeout = left;
        }
        if (repeatKey_) {
            int32_t untilRepeat = std::max<int32_t>(0, int32_t(repeatAt_ - Ticks()));
            if (timeout < 0 || untilRepeat < timeout) timeout = untilRepeat;
        }
        Dispatch(timeout);
        if (pending_.empty() && deadline && int32_t(*deadline - Ticks()) <= 0 && !repeatKey_) return false;
    }
}

bool WaylandDriver::PollEvent(Event& event) {
    RepeatDue();
    if (TakePending(event)) return true;
    Dispatch(0);
    RepeatDue();
    return TakePending(event);
}

}  // namespace host::wayland
