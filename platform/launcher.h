// What the system's screen-saver launcher knows of the saver it starts: the
// switches that run the saver, and the options of its own section in
// control.ini (whether the shared password protects it).
#pragma once

#include <string>

#include "win16.h"

namespace startup {

// Whether the command line runs the saver: "/s", "-s" or "s", whole and in
// any case.  Every other command line configures it.
[[nodiscard]] bool RunsTheSaver(const std::string& commandLine);

// Whether the saver's section in control.ini turns password protection on.
[[nodiscard]] bool SaverIsProtected(const SAVEROPTIONS& table);

// From now on the process leaves no core dump (and no debugger of the same
// user may attach): it may hold a password typed in clear.
void KeepMemoryPrivate();

}  // namespace startup
