// What the start-up says in words: the usage that --help prints, the
// version, and the one line for a run that has no display to go to.
#pragma once

#include <string>

namespace startup {

enum class Information { None, Help, Version };

// "--help" or "--version", alone on the command line: a person typing them
// expects text, not the configuration dialog.  Every other command line is
// the program's.
Information ReadInformationSwitch(int argc, char** argv);

// The text for the switch, ending in a newline.
std::string InformationText(Information which);

// The line for a start with neither DISPLAY nor WAYLAND_DISPLAY set and no
// host named (no newline).
std::string NoDisplayMessage();

}  // namespace startup
