// What the launcher knows of the saver (launcher.h).
#include "launcher.h"

#include <sys/prctl.h>
#include <sys/resource.h>

#include "win16.h"

namespace startup {

bool RunsTheSaver(const std::string& commandLine) {
    for (const char* s : {"/s", "-s", "s"})
        if (lstrcmpi(commandLine.c_str(), s) == 0) return true;
    return false;
}

bool SaverIsProtected(const SAVEROPTIONS& table) {
    if (!*table.iniFileName || !*table.sectionName) return false;
    // The first option marked as protection decides alone: its key is read with default 0, so a
    // missing key means unprotected, and later marked options are not consulted.
    for (int i = 0; i < table.count; ++i)
        if (table.options[i].protection)
            return GetPrivateProfileInt(table.sectionName, table.options[i].keyName, 0, table.iniFileName) != 0;
    return false;
}

void KeepMemoryPrivate() {
    struct rlimit none = {0, 0};
    // The hard limit drops to zero too, so an unprivileged process cannot raise it again.
    setrlimit(RLIMIT_CORE, &none);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

}  // namespace startup
