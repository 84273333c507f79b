// The host's clock: the tick count and the time of day, real or virtual
// (clock.cpp, headless/virtual_time.cpp).
#pragma once

#include <cstdint>

namespace host {

// The tick count in milliseconds: since the system started on the sdl host,
// as the platform's; since the program started on the headless host (virtual,
// from 0, with a script).  It wraps around after 49.7 days.
uint32_t Ticks();

// The local time of day now.
struct TimeOfDay {
    int hour;
    int minute;
    int second;
};
TimeOfDay Now();

// Parses "HH:MM:SS" (two digits each, 00:00:00 to 23:59:59).
[[nodiscard]] bool ParseClock(const char* text, int* secondsAfterMidnight);
// The time of day at tick 0 (overrides UHR_CLOCK read from the environment).
void SetStartTime(int secondsAfterMidnight);
// Switches to virtual time: ticks restart at 0 and move only when advanced.
void UseVirtualTime();
bool VirtualTime();
uint32_t VirtualTicks();
void AdvanceVirtualTicks(uint32_t ms);
void SetVirtualTicks(uint32_t ticks);
// Tick 0 of real time becomes now (the start of the program proper).
void RestartRealClock();
// From now on real ticks count from the system's start, as the platform's
// do (the sdl driver; headless runs keep counting from the program's start).
void CountTicksFromSystemStart();
// The time of day at tick 0 becomes fixed (UHR_CLOCK, else the local time now).
void PinStartTime();

}  // namespace host
