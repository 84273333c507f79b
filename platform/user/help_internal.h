// The help engine inside the platform: a help file as read, and its window.
#pragma once

#include <string>
#include <vector>

#include "dlg_internal.h"

namespace dlg {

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

}  // namespace dlg
