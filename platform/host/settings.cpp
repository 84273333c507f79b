// The host settings from the environment, checked before anything starts.
#include <cstdlib>
#include <sys/stat.h>

#include "clock.h"
#include "drivers.h"
#include "settings.h"

namespace host {

// Reads both sides with one loop, the first ending at an x or X and the second at the end of the
// text. Signs and spaces are refused because each side must start with a digit.
bool ParseScreenSize(const char* text, int* width, int* height) {
    if (!text) return false;
    long sides[2] = {0, 0};
    const char* p = text;
    for (int i = 0; i < 2; ++i) {
        if (*p < '0' || *p > '9') return false;
        long value = 0;
        while (*p >= '0' && *p <= '9') {
            value = value * 10 + (*p - '0');
            // Checked after each digit, so value is at most 16384 before the next multiplication
            // and a long run of digits cannot overflow it.
            if (value > kMaxScreenSide) return false;
            ++p;
        }
        // Refuses "0x600"; leading zeros pass, so "0800x600" gives 800 by 600.
        if (value < 1) return false;
        sides[i] = value;
        if (i == 0) {
            if (*p != 'x' && *p != 'X') return false;
            ++p;
        }
    }
    if (*p != 0) return false;
    // Written only once the whole text has passed, so a refused text leaves the caller's values
    // alone; either pointer may be null.
    if (width) *width = int(sides[0]);
    if (height) *height = int(sides[1]);
    return true;
}

// Starts from default settings and stops at the first bad value, with the fields read before it
// already filled in. A variable set to nothing counts as unset.
bool ReadSettings(Settings& settings, std::string& error, EnvLookup lookup) {
    if (!lookup) lookup = [](const char* name) -> const char* { return std::getenv(name); };
    settings = Settings{};

    if (const char* v = lookup("UHR_HOST"); v && *v) {
        std::string name = v;
        if (!FindDriver(name)) {
            error = "UHR_HOST: unknown host \"" + name + "\" (expected " + DriverNames() + ")";
            return false;
        }
        settings.driver = name;
    }
    if (const char* v = lookup("UHR_SCREEN"); v && *v) {
        if (!ParseScreenSize(v, &settings.width, &settings.height)) {
            error = std::string("UHR_SCREEN: \"") + v +
                    "\" is not a screen size WIDTHxHEIGHT with each side from 1 to 16384";
            return false;
        }
        settings.screenGiven = true;
    }
    if (const char* v = lookup("UHR_SCALE"); v && *v) {
        // Exactly one digit: "10" fails on its second character.
        if (v[0] < '1' || v[0] > '8' || v[1] != 0) {
            error = std::string("UHR_SCALE: \"") + v + "\" is not a scale from 1 to 8";
            return false;
        }
        settings.scale = v[0] - '0';
    }
    if (const char* v = lookup("UHR_CLOCK"); v && *v) {
        if (!ParseClock(v, &settings.clockSeconds)) {
            error = std::string("UHR_CLOCK: \"") + v + "\" is not a time of day HH:MM:SS (00:00:00 to 23:59:59)";
            return false;
        }
        settings.clockGiven = true;
    }
    // The order matters: the first variable with a value wins. With DISPLAY ":0" and
    // WAYLAND_DISPLAY "wayland-0", display is ":0" and only waylandDisplay below gets "wayland-0".
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = lookup(variable); v && *v && settings.display.empty()) {
            settings.display = v;
            settings.displayVariable = variable;
        }
    if (const char* v = lookup("WAYLAND_DISPLAY"); v && *v) settings.waylandDisplay = v;
    if (const char* v = lookup("UHR_SCRIPT"); v && *v) {
        struct stat st;
        if (stat(v, &st) != 0) {
            error = std::string("UHR_SCRIPT: no such file \"") + v + "\"";
            return false;
        }
        // stat follows symbolic links, so a link to a regular file passes, while a directory or a
        // pipe does not.
        if (!S_ISREG(st.st_mode)) {
            error = std::string("UHR_SCRIPT: \"") + v + "\" is not a file";
            return false;
        }
        // Relies on UHR_HOST having been read above; with no driver named, the script is accepted
        // here.
        if (settings.driver == "sdl" || settings.driver == "wayland") {
            error = "UHR_SCRIPT: a script runs only in the headless host (UHR_HOST=" + settings.driver + ")";
            return false;
        }
        settings.scriptPath = v;
    }
    return true;
}

}  // namespace host
