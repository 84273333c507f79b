// The host's clock: the tick count since start and the local time of day.
//
// Real time reads the process's monotonic clock; virtual time (the headless
// driver running a script, headless/virtual_time.cpp) only moves when the
// driver advances it.  The time of day starts at UHR_CLOCK when that is set
// (and then runs on with the ticks), otherwise it is the machine's local time.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "clock.h"

namespace host {
namespace {

using Steady = std::chrono::steady_clock;

struct ClockState {
    Steady::time_point start = Steady::now();
    uint64_t tickOffset = 0;     // the tick count at `start`
    bool haveStartTime = false;  // UHR_CLOCK given (or virtual time pinned it)
    int startSeconds = 0;        // time of day at tick 0, seconds after midnight
    bool initialised = false;
};

ClockState& State() {
    static ClockState state;
    return state;
}

int LocalSecondsNow() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

void InitialiseFromEnvironment(ClockState& s) {
    if (s.initialised) return;
    s.initialised = true;
    int seconds = 0;
    if (const char* v = std::getenv("UHR_CLOCK"); v && ParseClock(v, &seconds)) {
        s.haveStartTime = true;
        s.startSeconds = seconds;
    }
}

}  // namespace

bool ParseClock(const char* text, int* secondsAfterMidnight) {
    if (!text) return false;
    int h = 0, m = 0, sec = 0;
    char tail = 0;
    // Exactly HH:MM:SS, two digits each.
    for (int i = 0; i < 8; ++i) {
        char c = text[i];
        bool colon = (i == 2 || i == 5);
        if (colon ? c != ':' : (c < '0' || c > '9')) return false;
    }
    tail = text[8];
    if (tail != 0) return false;
    h = (text[0] - '0') * 10 + (text[1] - '0');
    m = (text[3] - '0') * 10 + (text[4] - '0');
    sec = (text[6] - '0') * 10 + (text[7] - '0');
    if (h > 23 || m > 59 || sec > 59) return false;
    if (secondsAfterMidnight) *secondsAfterMidnight = h * 3600 + m * 60 + sec;
    return true;
}

void SetStartTime(int secondsAfterMidnight) {
    ClockState& s = State();
    s.initialised = true;
    s.haveStartTime = true;
    s.startSeconds = secondsAfterMidnight;
}

void PinStartTime() {
    ClockState& s = State();
    InitialiseFromEnvironment(s);
    if (!s.haveStartTime) {
        s.haveStartTime = true;
        s.startSeconds = LocalSecondsNow();
    }
}

void RestartRealClock() { State().start = Steady::now(); }

void CountTicksFromSystemStart() {
    // The monotonic clock counts from the system's start, as the platform's
    // tick count does; the time of day still runs from the program's start.
    ClockState& s = State();
    s.tickOffset = uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(s.start.time_since_epoch()).count());
}

namespace {

uint64_t ElapsedMs() {
    return uint64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - State().start).count());
}

}  // namespace

uint32_t Ticks() {
    if (VirtualTime()) return VirtualTicks();
    return static_cast<uint32_t>(State().tickOffset + ElapsedMs());
}

TimeOfDay Now() {
    ClockState& s = State();
    InitialiseFromEnvironment(s);
    int seconds;
    if (s.haveStartTime) {
        uint64_t elapsed = (VirtualTime() ? VirtualTicks() : ElapsedMs()) / 1000u;
        seconds = static_cast<int>((static_cast<uint64_t>(s.startSeconds) + elapsed) % 86400u);
    } else {
        seconds = LocalSecondsNow();
    }
    return TimeOfDay{seconds / 3600, seconds / 60 % 60, seconds % 60};
}

}  // namespace host
