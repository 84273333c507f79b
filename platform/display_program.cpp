// The display-program arguments (display_program.h).
#include "display_program.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "kernel/profile_override.h"
#include "kernel/resources.h"
#include "resource.h"
#include "win16.h"

namespace startup {
namespace {

// "-x" and "--x" are the same switch.
bool Is(const char* arg, const char* name) {
    if (arg[0] != '-') return false;
    const char* rest = arg[1] == '-' ? arg + 2 : arg + 1;
    return std::strcmp(rest, name) == 0;
}

// A window id: decimal, or hexadecimal after 0x; X ids fit in 29 bits.
bool ParseWindowId(const char* text, uint32_t& id) {
    if (!text || !*text) return false;
    int base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
        if (!*text) return false;
    }
    for (const char* p = text; *p; ++p) {
        bool digit = (*p >= '0' && *p <= '9') ||
                     (base == 16 && ((*p >= 'a' && *p <= 'f') || (*p >= 'A' && *p <= 'F')));
        if (!digit) return false;
    }
    errno = 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text, &end, base);
    if (errno != 0 || *end || value == 0 || value > 0x1FFFFFFFull) return false;
    id = uint32_t(value);
    return true;
}

struct OptionSwitch {
    const char* name;
    std::optional<bool> DisplayProgram::*option;
    bool value;
};

const OptionSwitch kOptions[] = {
    {"filled-dial", &DisplayProgram::filledDial, true},
    {"no-filled-dial", &DisplayProgram::filledDial, false},
    {"second-hand", &DisplayProgram::secondHand, true},
    {"no-second-hand", &DisplayProgram::secondHand, false},
};

}  // namespace

Arguments ReadDisplayProgramArguments(int argc, char** argv, DisplayProgram& program, std::string& error,
                                      EnvLookup lookup) {
    if (!lookup) lookup = [](const char* name) -> const char* { return std::getenv(name); };
    bool any = false;
    for (int i = 1; i < argc; ++i)
        any = any || Is(argv[i], "root") || Is(argv[i], "window-id");
    if (!any) return Arguments::Program;

    program = DisplayProgram{};
    bool windowGiven = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (Is(arg, "root")) {
            program.root = true;
            continue;
        }
        if (Is(arg, "window-id")) {
            if (i + 1 >= argc || !ParseWindowId(argv[i + 1], program.window)) {
                error = std::string(arg) + ": needs a window id, decimal or 0x hexadecimal" +
                        (i + 1 < argc ? std::string(" (not \"") + argv[i + 1] + "\")" : std::string());
                return Arguments::Bad;
            }
            windowGiven = true;
            ++i;
            continue;
        }
        const OptionSwitch* known = nullptr;
        for (const OptionSwitch& o : kOptions)
            if (Is(arg, o.name)) known = &o;
        if (!known) {
            error = std::string("unknown switch \"") + arg +
                    "\" (display-program switches: -root, -window-id ID, -filled-dial, -no-filled-dial, "
                    "-second-hand, -no-second-hand)";
            return Arguments::Bad;
        }
        program.*(known->option) = known->value;
    }
    // A settings tool's preview adds -window-id to the program's own -root:
    // the window given wins, as it does for the daemon's own programs.
    if (windowGiven) program.root = false;
    if (program.root) {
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

void ApplyDisplayProgramOptions(const DisplayProgram& program) {
    HINSTANCE instance = kernel::ProgramInstance();
    char file[64] = "", section[64] = "", protection[64] = "";
    LoadString(instance, IDS_INIFILENAME, file, sizeof file);
    LoadString(instance, IDS_SAVERSECTIONNAME, section, sizeof section);
    LoadString(instance, IDS_PROTECTIONKEYNAME, protection, sizeof protection);
    if (!*file || !*section) return;
    // The option keys are the program's own, in the Windows character set.
    if (program.filledDial)
        kernel::SetProfileOverride(file, section, "Gef\xFC" "lltes Ziffernblatt", *program.filledDial ? "1" : "0");
    if (program.secondHand)
        kernel::SetProfileOverride(file, section, "Sekundenzeiger", *program.secondHand ? "1" : "0");
    if (*protection) kernel::SetProfileOverride(file, section, protection, "0");
}

}  // namespace startup
