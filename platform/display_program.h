// XScreenSaver's display-program convention, recognised by the start-up
// before the program runs: `-root` draws into the window XSCREENSAVER_WINDOW
// names (or the root window), `-window-id ID` into that window; the option
// switches set the saver's options for the run (the program's table of
// options names them, GetSaverOptions).  Every switch may be written with one
// dash or two, as the daemon and its settings tool write them.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "win16.h"

namespace startup {

struct DisplayProgram {
    bool root = false;             // -root: XSCREENSAVER_WINDOW, else the root window
    uint32_t window = 0;           // the window to draw into; 0 with root: the root window
    // The switch that chose the window as the command line wrote it
    // ("-window-id", "--root"), for a message about it.
    std::string namedBy;
    std::map<std::string, bool> options;  // an option's key: on or off, as its switches said last
};

enum class Arguments { Program, DisplayProgram, Bad };

// Whether the arguments are the display-program convention's.  They are when
// one of them is -root or -window-id; every other argument must then be one
// of the convention's switches, or of the switches of the program's options
// (`table`).  `lookup` reads XSCREENSAVER_WINDOW (getenv when null).  Bad:
// `error` holds one line saying what is wrong.
using EnvLookup = const char* (*)(const char* name);
[[nodiscard]] Arguments ReadDisplayProgramArguments(int argc, char** argv, const SAVEROPTIONS& table,
                                                    DisplayProgram& program, std::string& error,
                                                    EnvLookup lookup = nullptr);

// Makes the program read the switches' options for this run, and never the
// password protection: in this mode the daemon locks, not the saver.
void ApplyDisplayProgramOptions(const SAVEROPTIONS& table, const DisplayProgram& program);

}  // namespace startup
