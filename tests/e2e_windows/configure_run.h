// Configure mode with the help file in place, for the scenarios of windows
// that open, close and move over the program's dialogs.
#pragma once

#include "e2e_password/dialogs.h"

namespace windows {

inline e2e::Result RunConfigure(std::optional<std::string> ini, const std::string& script) {
    e2e::Options o;
    o.args = {"/c"};
    o.controlIni = std::move(ini);
    o.script = script;
    o.files = {{"graph.hlp", dialogs::HelpFile()}};
    return dialogs::Run(o);
}

}  // namespace windows
