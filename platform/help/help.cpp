// The help engine: WinHelp opens a topic of a help file in a window of its
// own, and closes it again.
//
// Help files are text in the Windows character set (code page 1252), read
// line by line:
//
//   # a comment                   lines that begin with '#' are skipped
//   @title Bildschirmschoner-Hilfe
//                                 the caption of the help window (optional;
//                                 the file name is used without it)
//   @topic 9000 Kennwort einstellen
//                                 starts the topic with context number 9000
//                                 and its heading; the lines up to the next
//                                 @topic are its text
//   Some text ...                 lines of a paragraph run together; a blank
//                                 line ends the paragraph
//
// A file without any @topic, or an @topic without a number, is no help file.
// A name without a directory names a file in the Windows directory, found
// without regard to case.
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "help_internal.h"
#include "kernel/faults.h"

namespace help {
namespace {

bool ReadWholeFile(const std::string& path, std::string& content) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    char buffer[4096];
    size_t got;
    content.clear();
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        content.append(buffer, got);
        if (content.size() > (1u << 20)) break;   // no help file is this big
    }
    std::fclose(file);
    return true;
}

bool SameName(const char* a, const char* b) { return lstrcmpi(a, b) == 0; }

// The help file in one directory: its exact name, else the first entry whose
// name matches without regard to case.  Empty when there is none.
std::string FindInDirectory(const std::string& dir, const std::string& name) {
    std::string exact = dir + "/" + name;
    if (FILE* f = std::fopen(exact.c_str(), "rb")) {
        std::fclose(f);
        return exact;
    }
    std::string found;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d)) {
            if (SameName(entry->d_name, name.c_str())) {
                found = dir + "/" + entry->d_name;
                break;
            }
        }
        closedir(d);
    }
    return found;
}

// The help file's path, unless it names a directory: in the Windows
// directory, else in the system directory (where an installed program keeps
// the help file it ships), else where the Windows directory would hold it.
std::string ResolveHelpPath(const char* name) {
    std::string given(name);
    for (char& c : given)
        if (c == '\\') c = '/';
    if (given.find('/') != std::string::npos) return given;
    char directory[260];
    UINT length = GetWindowsDirectory(directory, sizeof directory);
    std::string windows = length && length < sizeof directory ? std::string(directory, length) : ".";
    if (std::string path = FindInDirectory(windows, given); !path.empty()) return path;
    length = GetSystemDirectory(directory, sizeof directory);
    if (length && length < sizeof directory) {
        if (std::string path = FindInDirectory(std::string(directory, length), given); !path.empty())
            return path;
    }
    return windows + "/" + given;
}

}  // namespace

bool ParseHelpFile(const std::string& content, HelpFile& file) {
    file = HelpFile{};
    HelpTopic* topic = nullptr;
    bool paragraphOpen = false;
    size_t at = 0;
    while (at <= content.size()) {
        size_t end = content.find('\n', at);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '#') continue;
        if (line.rfind("@title", 0) == 0) {
            file.title = line.size() > 7 ? line.substr(7) : "";
            continue;
        }
        if (line.rfind("@topic", 0) == 0) {
            const char* p = line.c_str() + 6;
            char* after = nullptr;
            unsigned long context = std::strtoul(p, &after, 10);
            if (after == p) return false;
            while (*after == ' ') ++after;
            file.topics.push_back(HelpTopic{(DWORD)context, after, {}});
            topic = &file.topics.back();
            paragraphOpen = false;
            continue;
        }
        if (!topic) continue;
        if (line.find_first_not_of(' ') == std::string::npos) {
            paragraphOpen = false;
            continue;
        }
        if (paragraphOpen) {
            topic->paragraphs.back() += " " + line;
        } else {
            topic->paragraphs.push_back(line);
            paragraphOpen = true;
        }
    }
    return !file.topics.empty();
}

}  // namespace help

BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, DWORD data) {
    (void)window;
    if (kernel::faults::ShouldFail(kernel::faults::Kind::WinHelp)) return FALSE;
    switch (command) {
    case HELP_QUIT:
        help::CloseHelpWindow();
        return TRUE;
    case HELP_CONTEXT:
    case HELP_CONTEXTPOPUP:
    case HELP_INDEX: {
        if (!helpFile || !*helpFile) return FALSE;
        std::string content;
        if (!help::ReadWholeFile(help::ResolveHelpPath(helpFile), content)) return FALSE;
        help::HelpFile file;
        if (!help::ParseHelpFile(content, file)) return FALSE;
        if (file.title.empty()) file.title = helpFile;
        const help::HelpTopic* topic = &file.topics.front();
        help::HelpTopic missing{data, "Thema nicht gefunden",
                               {"Das angeforderte Thema ist in dieser Hilfedatei nicht vorhanden."}};
        if (command != HELP_INDEX) {
            topic = &missing;
            for (const help::HelpTopic& t : file.topics)
                if (t.context == data) topic = &t;
        }
        return help::ShowHelpWindow(file, *topic) ? TRUE : FALSE;
    }
    case HELP_SETINDEX:
        return TRUE;
    default:
        return FALSE;
    }
}
