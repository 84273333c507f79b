// The start-up's texts (usage.h).
#include "usage.h"

#include <cstring>

#ifndef UHR_VERSION
// Used when the build defines no UHR_VERSION. A replacement must also be a string literal, because
// InformationText joins it to its neighbours at compile time.
#define UHR_VERSION "unknown"
#endif

namespace startup {

Information ReadInformationSwitch(int argc, char** argv) {
    // argc counts the program name, so 2 means exactly one argument: "uhr --help" can match, while
    // "uhr --help /s" gives None and Decide goes on with a normal start.
    if (argc != 2) return Information::None;
    // Case matters here, unlike in RunsTheSaver: "--HELP" ends as None.
    if (std::strcmp(argv[1], "--help") == 0) return Information::Help;
    if (std::strcmp(argv[1], "--version") == 0) return Information::Version;
    return Information::None;
}

std::string InformationText(Information which) {
    switch (which) {
    // With every enumerator named and no default, a compiler that warns about unhandled enum
    // values can point out a new one.
    case Information::None: break;
    case Information::Version: return "uhr " UHR_VERSION "\n";
    case Information::Help:
        // Adjacent literals join into one string, so each output line needs its own \n. The
        // switches are recognised elsewhere, the saver's in RunsTheSaver for instance, so a change
        // there must be repeated here by hand.
        return "Usage: uhr [/s | /c]\n"
               "       uhr {-root | -window-id ID} [-filled-dial | -no-filled-dial]\n"
               "           [-second-hand | -no-second-hand]\n"
               "       uhr --help | --version\n"
               "\n"
               "An analogue-clock screen saver for Windows 3.1.\n"
               "\n"
               "  /s, -s, s      run the saver full screen (the password, when protection is on)\n"
               "  /c, or any other command line\n"
               "                 the configuration dialog\n"
               "  -root          draw into XScreenSaver's window (XSCREENSAVER_WINDOW) or the\n"
               "                 root window, taking no input: a display program\n"
               "  -window-id ID  draw into that X window (a settings tool's preview)\n"
               "  -filled-dial, -no-filled-dial, -second-hand, -no-second-hand\n"
               "                 the options for this run of a display program\n"
               "                 (one dash or two)\n"
               "\n"
               "Environment:\n"
               "  DISPLAY, WAYLAND_DISPLAY  the display to show on\n"
               "  UHR_HOST       sdl (X), wayland or headless (no display)\n"
               "  UHR_SCREEN     WIDTHxHEIGHT: a window of that size instead of full screen\n"
               "  UHR_SCALE      every pixel shown as N x N, 1 to 8\n"
               "  UHR_WINDIR     the Windows directory\n"
               "  UHR_CLOCK      HH:MM:SS, the time of day at the start\n"
               "  UHR_SCRIPT     headless: a file of input commands, run in virtual time\n"
               "  UHR_ACCELERATE 0: the program draws every pixel itself (sdl on X11, wayland);\n"
               "                 1: a Wayland compositor composes the clock even in software\n"
               "\n"
               "Settings live in control.ini in the Windows directory: $UHR_WINDIR, else\n"
               "$XDG_CONFIG_HOME/uhr, else ~/.config/uhr. See uhr(6).\n";
    }
    // Reached for None, which Decide filters out before it calls.
    return "";
}

std::string NoDisplayMessage() {
    // Decide adds the line end itself and exits with status 2.
    return "uhr: no display: neither DISPLAY nor WAYLAND_DISPLAY is set (run it in a desktop session, "
           "or set UHR_HOST=headless to run without one)";
}

}  // namespace startup
