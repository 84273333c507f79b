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

}  // namespace host
