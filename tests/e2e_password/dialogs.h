// What the password and configuration scenarios look for in a run: the
// dialogs of a `tree`, their controls, icons in a snapshot, and passwords in
// their scrambled form (the plain text never goes into a file or an output).
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "password/password.h"
#include "support/e2e.h"

namespace dialogs {

using Tree = std::vector<e2e::TreeRecord>;

// The scrambled form of a password, as the program stores and compares it.
inline std::string Scrambled(const char* plain) {
    char buffer[21] = {};
    std::strncpy(buffer, plain, 20);
    ScramblePassword(buffer);
    return buffer;
}

inline const char kSection[] = "[ScreenSaver.Demonstration]\r\n";
inline const char kProtectedIni[] = "[ScreenSaver.Demonstration]\r\nPWProtected=1\r\n";

inline std::string ProtectedWithPassword(const char* plain) {
    return std::string(kProtectedIni) + "[ScreenSaver]\r\nPassword=" + Scrambled(plain) + "\r\n";
}

// Top-level windows with the dialog class, from the top of the z-order down.
inline std::vector<const e2e::TreeRecord*> Dialogs(const Tree& tree) {
    std::vector<const e2e::TreeRecord*> found;
    for (const e2e::TreeRecord& r : tree)
        if (r.parent == 0 && r.cls == "#32770") found.push_back(&r);
    return found;
}

inline std::vector<const e2e::TreeRecord*> TopLevel(const Tree& tree) {
    std::vector<const e2e::TreeRecord*> found;
    for (const e2e::TreeRecord& r : tree)
        if (r.parent == 0 && r.visible) found.push_back(&r);
    return found;
}

inline const e2e::TreeRecord* ByText(const Tree& tree, const std::string& text) {
    for (const e2e::TreeRecord& r : tree)
        if (r.parent == 0 && r.text == text) return &r;
    return nullptr;
}

inline const e2e::TreeRecord* ByClass(const Tree& tree, const std::string& cls) {
    for (const e2e::TreeRecord& r : tree)
        if (r.cls == cls) return &r;
    return nullptr;
}

inline const e2e::TreeRecord* Control(const Tree& tree, const e2e::TreeRecord* dialog, int id) {
    if (!dialog) return nullptr;
    for (const e2e::TreeRecord& r : tree)
        if (r.parent == dialog->hwnd && r.id == id) return &r;
    return nullptr;
}

inline const e2e::TreeRecord* Focused(const Tree& tree) {
    for (const e2e::TreeRecord& r : tree)
        if (r.focus) return &r;
    return nullptr;
}

inline int Width(const e2e::TreeRecord& r) { return r.rect[2] - r.rect[0]; }
inline int Height(const e2e::TreeRecord& r) { return r.rect[3] - r.rect[1]; }

// Pixels inside a window's rectangle that a test picks out by colour.
template <class Pick>
int CountPixels(const e2e::Image& image, const e2e::TreeRecord& r, Pick pick) {
    int n = 0;
    for (int y = std::max(0, r.rect[1]); y < std::min(image.height, r.rect[3]); ++y)
        for (int x = std::max(0, r.rect[0]); x < std::min(image.width, r.rect[2]); ++x)
            n += pick(image.At(x, y)) ? 1 : 0;
    return n;
}

inline int Red(uint32_t c) { return int((c >> 16) & 0xFF); }
inline int Green(uint32_t c) { return int((c >> 8) & 0xFF); }
inline int Blue(uint32_t c) { return int(c & 0xFF); }

// The exclamation icon is yellow, the stop icon red.
inline bool Yellow(uint32_t c) { return Red(c) > 200 && Green(c) > 200 && Blue(c) < 80; }
inline bool SignalRed(uint32_t c) { return Red(c) > 160 && Green(c) < 80 && Blue(c) < 80; }

// Runs with every `tree` followed by `stats`: two trees printed one after
// the other would otherwise read as one when the second starts with a
// window the first did not have.
inline e2e::Result Run(e2e::Options o) {
    std::string script;
    size_t pos = 0;
    while (pos < o.script.size()) {
        size_t end = o.script.find('\n', pos);
        if (end == std::string::npos) end = o.script.size();
        std::string line = o.script.substr(pos, end - pos);
        script += line + "\n";
        if (line == "tree") script += "stats\n";
        pos = end + 1;
    }
    o.script = script;
    return e2e::Run(o);
}

inline std::string HelpFile() { return e2e::Slurp(std::string(UHR_SOURCE_DIR) + "/resources/graph.hlp"); }

// The value of a key in a section of a profile text, as the file holds it;
// "\x01" when the key is not there (so an empty value is told apart).
inline std::string ProfileValue(const std::string& text, const std::string& section, const std::string& key) {
    std::string current;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        pos = end + 1;
        if (!line.empty() && line[0] == '[') {
            size_t close = line.find(']');
            current = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos || strcasecmp(current.c_str(), section.c_str()) != 0) continue;
        if (strcasecmp(line.substr(0, eq).c_str(), key.c_str()) == 0) return line.substr(eq + 1);
    }
    return "\x01";
}

}  // namespace dialogs
