// The host: the real screen, input and clock below the platform layer.
//
// Two drivers implement it, chosen at start-up by name: "sdl" (a real window
// on the user's display) and "headless" (no display; virtual time when it
// runs a script).  Nothing above the platform layer sees this interface.
#pragma once

#include <cstdint>

namespace host {

// Milliseconds since the program started (virtual in the headless host with a
// script).
uint32_t Ticks();

// The local time of day now.
struct TimeOfDay {
    int hour;
    int minute;
    int second;
};
TimeOfDay Now();

// --- The clock behind Ticks() and Now() (clock.cpp) ---

// Parses "HH:MM:SS" (two digits each, 00:00:00 to 23:59:59).
bool ParseClock(const char* text, int* secondsAfterMidnight);
// The time of day at tick 0 (overrides UHR_CLOCK read from the environment).
void SetStartTime(int secondsAfterMidnight);
// Switches to virtual time: ticks restart at 0 and move only when advanced.
void UseVirtualTime();
bool VirtualTime();
void AdvanceVirtualTicks(uint32_t ms);
void SetVirtualTicks(uint32_t ticks);
// Tick 0 of real time becomes now (the start of the program proper).
void RestartRealClock();

}  // namespace host
