// The headless host's script parser over arbitrary text, without running
// anything: the parse either accepts the script or names one of its lines;
// it gives the same answer twice; every accepted input command expands into
// events without fault.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/headless/script.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "script fuzz: %s\n", what);
        std::abort();
    }
}

// Counts a last line that has no line end too: "a\nb" gives 2, "a\n" gives 1 and empty text gives
// 0.
int LineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines + (!text.empty() && text.back() != '\n');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<host::ScriptCommand> commands, again;
    std::string error, errorAgain;
    bool ok = host::ParseScript(text, commands, error);
    // The && makes the second parse finish before its outputs are compared. Both parses fill
    // outputs that start empty, and the command lists are compared by length only.
    Check(ok == host::ParseScript(text, again, errorAgain) && error == errorAgain && commands.size() == again.size(),
          "two parses of one script disagree");

    int lines = LineCount(text);
    if (!ok) {
        int line = 0;
        Check(std::sscanf(error.c_str(), "script line %d: ", &line) == 1, "an error does not name its line");
        // Empty text has 0 lines, so no number can pass here: an empty script has to be accepted.
        Check(line >= 1 && line <= lines, "an error names a line the script does not have");
        return 0;
    }
    int previous = 0;
    for (const host::ScriptCommand& c : commands) {
        // Strictly rising numbers allow at most one command per line and leave gaps for lines that
        // yield none: 1, 3, 4 passes, 1, 1 aborts.
        Check(c.line > previous && c.line <= lines, "a command's line is out of order or out of the script");
        previous = c.line;
        using Op = host::ScriptCommand::Op;
        if (c.op == Op::Key || c.op == Op::KeyDown || c.op == Op::KeyUp) {
            Check(!c.keys.empty(), "a key command without a key");
            for (const host::KeyInfo* k : c.keys) Check(k != nullptr, "a key command with an unknown key");
        }
        std::vector<host::Event> events = host::ExpandInput(c);
        // A Key command with two keys must expand to 4 events. KeyDown and KeyUp are expanded as
        // well, but their event counts are not checked.
        if (c.op == Op::Key) Check(events.size() == 2 * c.keys.size(), "a key press is not a press and a release");
        if (c.op == Op::Click) Check(events.size() == 2, "a click is not a press and a release");
    }
    return 0;
}
