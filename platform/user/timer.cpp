// Window timers.  Each timer is one entry with its next due time, so at most
// one WM_TIMER of a timer is ever waiting; expiries the program was too busy
// to take are dropped, not queued up.  The platform keeps at most kMaxTimers
// timers at once (Windows 3.1 had 16 for the whole system; 32 leaves room for
// the dialogs' carets beside the saver's two) and SetTimer answers 0 past it.
#include <algorithm>

#include "core.h"
#include "host/clock.h"
#include "kernel/faults.h"

namespace user {
namespace {

constexpr size_t kMaxTimers = 32;

struct Timer {
    HWND window = 0;
    UINT id = 0;
    UINT interval = 1;
    TIMERPROC proc = nullptr;
    uint32_t due = 0;
    uint64_t order = 0;  // ties fall due in the order the timers were set
};

struct Timers {
    std::vector<Timer> list;
    uint64_t nextOrder = 0;
};

Timers& State() {
    static auto* timers = new Timers;
    return *timers;
}

bool Before(uint32_t a, uint32_t b) { return int32_t(a - b) < 0; }

// The one place a timer is made, so that a test can make it fail.
bool TimerSlotAvailable() { return State().list.size() < kMaxTimers; }

Timer* FindTimer(HWND window, UINT id) {
    for (Timer& t : State().list)
        if (t.window == window && t.id == id) return &t;
    return nullptr;
}

}  // namespace

bool NextTimerDue(uint32_t* due) {
    auto& list = State().list;
    if (list.empty()) return false;
    uint32_t best = list.front().due;
    for (const Timer& t : list)
        if (Before(t.due, best)) best = t.due;
    *due = best;
    return true;
}

bool DueTimerMessage(HWND filter, bool remove, MSG& message) {
    uint32_t now = host::Ticks();
    Timer* best = nullptr;
    for (Timer& t : State().list) {
        if (Before(now, t.due)) continue;
        if (filter && t.window != filter && !IsDescendant(filter, t.window)) continue;
        if (!best || Before(t.due, best->due) || (t.due == best->due && t.order < best->order)) best = &t;
    }
    if (!best) return false;
    message = MSG{};
    message.hwnd = best->window;
    message.message = WM_TIMER;
    message.wParam = WPARAM(best->id);
    message.lParam = LPARAM(best->proc);
    message.time = now;
    message.pt = CursorPosition();
    if (remove) {
        // The next expiry on the timer's own beat; a missed one is dropped.
        uint32_t next = best->due + best->interval;
        if (!Before(now, next)) next = now + best->interval;
        best->due = next;
    }
    return true;
}

void KillTimersOf(HWND window) {
    auto& list = State().list;
    list.erase(std::remove_if(list.begin(), list.end(), [window](const Timer& t) { return t.window == window; }),
               list.end());
}

int LiveTimerCount() { return int(State().list.size()); }

void ResetTimers() { State().list.clear(); }

}  // namespace user

UINT SetTimer(HWND window, UINT id, UINT elapse, TIMERPROC proc) {
    if (window && !user::Find(window)) return 0;
    if (kernel::faults::ShouldFail(kernel::faults::Kind::SetTimer)) return 0;
    // A zero interval would fire without end and starve everything else.
    UINT interval = elapse ? elapse : 1;
    uint32_t now = host::Ticks();
    auto& s = user::State();
    if (window) {
        if (user::Timer* t = user::FindTimer(window, id)) {
            t->interval = interval;
            t->proc = proc;
            t->due = now + interval;
            return id ? id : 1;
        }
    } else {
        // A timer without a window gets an id of its own.
        id = 1;
        while (user::FindTimer(0, id)) ++id;
    }
    if (!user::TimerSlotAvailable()) return 0;
    user::Timer t;
    t.window = window;
    t.id = id;
    t.interval = interval;
    t.proc = proc;
    t.due = now + interval;
    t.order = s.nextOrder++;
    s.list.push_back(t);
    return id ? id : 1;
}

BOOL KillTimer(HWND window, UINT id) {
    auto& list = user::State().list;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->window == window && it->id == id) {
            list.erase(it);
            return TRUE;
        }
    return FALSE;
}
