// The host settings: what the environment (UHR_HOST, UHR_SCREEN, UHR_CLOCK,
// UHR_SCRIPT, the display) and the start-up ask of the driver (settings.cpp).
#pragma once

#include <cstdint>
#include <string>

namespace host {

struct Settings {
    std::string driver;          // a driver's name (UHR_HOST); empty: choose
    bool screenGiven = false;    // UHR_SCREEN set
    int width = 0;
    int height = 0;
    bool clockGiven = false;     // UHR_CLOCK set
    int clockSeconds = 0;
    std::string scriptPath;      // UHR_SCRIPT, empty for none
    std::string display;         // the display asked for (DISPLAY, else WAYLAND_DISPLAY); empty: none
    std::string displayVariable; // the variable that names it
    std::string waylandDisplay;  // WAYLAND_DISPLAY, whatever DISPLAY says; empty: not set
    std::string title;           // the sdl window's title (set by the start-up)
    // Display-program mode (set by the start-up from -root / -window-id):
    // draw into another program's window, take no input, grab nothing.
    bool displayProgram = false;
    uint32_t displayWindow = 0;  // the X window; 0: the root window
    std::string displaySwitch;   // the switch that chose it, as written ("--window-id", "-root")
    // A password-protected saver (set by the start-up): the sdl host holds
    // the keyboard and the pointer and keeps its window above all others.
    bool holdInput = false;
    // Configure mode on a display (set by the start-up): each top-level
    // window of the platform is a window of the person's desktop.
    bool nativeWindows = false;
    int scale = 0;               // UHR_SCALE, 1 to 8; 0: the driver chooses
};

// Reads UHR_HOST, UHR_SCREEN, UHR_CLOCK, UHR_SCRIPT and the display asked
// for (DISPLAY, WAYLAND_DISPLAY) through `lookup`
// (getenv when null).  On a bad value returns false with one line in `error`
// that names the variable and says what is wrong.
using EnvLookup = const char* (*)(const char* name);
[[nodiscard]] bool ReadSettings(Settings& settings, std::string& error, EnvLookup lookup = nullptr);

// Parses "WIDTHxHEIGHT", each side 1 to kMaxScreenSide.
inline constexpr int kMaxScreenSide = 16384;
[[nodiscard]] bool ParseScreenSize(const char* text, int* width, int* height);

}  // namespace host
