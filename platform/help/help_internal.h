// The help program: a help file as read, and its window.  It is a program
// of its own on the platform's calls, as the help program is on the
// platform, with a few of the controls' helpers (system colour brushes,
// mnemonics): it registers its own window classes when it first shows.
#pragma once

#include <string>
#include <vector>

#include "controls/dlg_internal.h"

namespace help {

struct HelpTopic {
    DWORD context = 0;
    std::string heading;
    std::vector<std::string> paragraphs;
};

struct HelpFile {
    std::string title;
    std::vector<HelpTopic> topics;
};

// Reads a help file's text (format: help.cpp); false when it is none.
bool ParseHelpFile(const std::string& content, HelpFile& file);

// Shows a topic of the file in the help window (the file's title its
// caption), opening it when it is not open.
bool ShowHelpWindow(const HelpFile& file, const HelpTopic& topic);

// The help window now, 0 when none is open.
HWND HelpWindow();

// Closes the help window, if one is open (HELP_QUIT).
void CloseHelpWindow();

}  // namespace help
