// The display-program arguments (display_program.h).
#include "display_program.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "kernel/profile_override.h"
#include "win16.h"

namespace startup {
namespace {

// "-x" and "--x" are the same switch.
bool Is(const char* arg, const char* name) {
    if (arg[0] != '-') return false;
    // Skips one dash or two, so "-root" and "--root" both leave "root", while "---root" leaves
    // "-root" and does not match.
    const char* rest = arg[1] == '-' ? arg + 2 : arg + 1;
    return std::strcmp(rest, name) == 0;
}

// A window id: decimal, or hexadecimal after 0x; X ids fit in 29 bits.
bool ParseWindowId(const char* text, uint32_t& id) {
    if (!text || !*text) return false;
    int base = 10;
    // The base is chosen here and not by strtoull, so a leading zero does not mean octal: "010" is
    // 10.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
        if (!*text) return false;
    }
    // strtoull alone would accept leading spaces, a sign or a second "0x"; checking each character
    // refuses " 5", "-1" and "0x0x1".
    for (const char* p = text; *p; ++p) {
        bool digit = (*p >= '0' && *p <= '9') ||
                     (base == 16 && ((*p >= 'a' && *p <= 'f') || (*p >= 'A' && *p <= 'F')));
        if (!digit) return false;
    }
    errno = 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text, &end, base);
    // errno catches a number too long for 64 bits. Zero is refused because a window of 0 stands
    // for the root window. The caller's id is written only on success.
    if (errno != 0 || *end || value == 0 || value > 0x1FFFFFFFull) return false;
    id = uint32_t(value);
    return true;
}

// The option a switch sets ("-second-hand", "--no-second-hand"), and to what;
// null for none.
const SAVEROPTION* OptionOf(const SAVEROPTIONS& table, const char* arg, bool& value) {
    for (int i = 0; i < table.count; ++i) {
        const SAVEROPTION& o = table.options[i];
        if (!o.switchName) continue;
        if (Is(arg, o.switchName)) {
            value = true;
            return &o;
        }
        if (Is(arg, (std::string("no-") + o.switchName).c_str())) {
            value = false;
            return &o;
        }
    }
    return nullptr;
}

// "-root, -window-id ID, -filled-dial, -no-filled-dial, ...": every switch, for a message.
std::string SwitchNames(const SAVEROPTIONS& table) {
    std::string names = "-root, -window-id ID";
    for (int i = 0; i < table.count; ++i)
        if (const char* name = table.options[i].switchName)
            names += std::string(", -") + name + ", -no-" + name;
    return names;
}

}  // namespace

// Goes over the arguments twice: first to see whether the convention applies at all, then to read
// them. The program argument is untouched when the answer is Program, and may be half filled when
// it is Bad.
Arguments ReadDisplayProgramArguments(int argc, char** argv, const SAVEROPTIONS& table, DisplayProgram& program,
                                      std::string& error, EnvLookup lookup) {
    if (!lookup) lookup = [](const char* name) -> const char* { return std::getenv(name); };
    bool any = false;
    // Looks at every argument before judging any, so "foo -root" is Bad because of "foo", while
    // "foo" alone is left to the program.
    for (int i = 1; i < argc; ++i)
        any = any || Is(argv[i], "root") || Is(argv[i], "window-id");
    if (!any) return Arguments::Program;

    program = DisplayProgram{};
    bool windowGiven = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (Is(arg, "root")) {
            program.root = true;
            // Once a window id was given, a later -root no longer changes the name, as the id
            // decides the window.
            if (!windowGiven) program.namedBy = arg;
            continue;
        }
        if (Is(arg, "window-id")) {
            // The bounds test comes first, so a trailing -window-id never reads past the
            // arguments.
            if (i + 1 >= argc || !ParseWindowId(argv[i + 1], program.window)) {
                error = std::string(arg) + ": needs a window id, decimal or 0x hexadecimal" +
                        (i + 1 < argc ? std::string(" (not \"") + argv[i + 1] + "\")" : std::string());
                return Arguments::Bad;
            }
            windowGiven = true;
            program.namedBy = arg;
            // Steps over the id, which would otherwise be taken for an unknown switch.
            ++i;
            continue;
        }
        bool value = false;
        const SAVEROPTION* known = OptionOf(table, arg, value);
        if (!known) {
            error = std::string("unknown switch \"") + arg + "\" (display-program switches: " + SwitchNames(table) +
                    ")";
            return Arguments::Bad;
        }
        program.options[known->keyName] = value;
    }
    // A settings tool's preview adds -window-id to the program's own -root:
    // the window given wins, as it does for the daemon's own programs.
    if (windowGiven) program.root = false;
    if (program.root) {
        // Unset or empty leaves the window at 0, the root window; any other text that is not an id
        // is an error, not a fall back to the root.
        const char* given = lookup("XSCREENSAVER_WINDOW");
        if (given && *given) {
            // The daemon's own window; it writes it in either base.
            if (!ParseWindowId(given, program.window)) {
                error = std::string("XSCREENSAVER_WINDOW: \"") + given + "\" is not a window id";
                return Arguments::Bad;
            }
        }
    }
    return Arguments::DisplayProgram;
}

void ApplyDisplayProgramOptions(const SAVEROPTIONS& table, const DisplayProgram& program) {
    const char* file = table.iniFileName;
    const char* section = table.sectionName;
    // Both names must be non-null; if either is empty, no override is set.
    if (!*file || !*section) return;
    for (const auto& [key, on] : program.options)
        kernel::SetProfileOverride(file, section, key.c_str(), on ? "1" : "0");
    // Runs after the switches, so that for a protection option the "0" is set later than a
    // switch's "1".
    for (int i = 0; i < table.count; ++i)
        if (table.options[i].protection) kernel::SetProfileOverride(file, section, table.options[i].keyName, "0");
}

}  // namespace startup
