// What the launcher knows of the saver (launcher.h).
#include "launcher.h"

#include <sys/prctl.h>
#include <sys/resource.h>

#include "kernel/resources.h"
#include "resource.h"
#include "win16.h"

namespace startup {

// Compares the command line with the saver switches, reads the protection option from the profile
// file named in the string resources, and turns off core dumps for the process.
bool RunsTheSaver(const std::string& commandLine) {
    for (const char* s : {"/s", "-s", "s"})
        if (lstrcmpi(commandLine.c_str(), s) == 0) return true;
    return false;
}

bool SaverIsProtected() {
    HINSTANCE instance = kernel::ProgramInstance();
    char file[64] = "", section[64] = "", key[64] = "";
    LoadString(instance, IDS_INIFILENAME, file, sizeof file);
    LoadString(instance, IDS_SAVERSECTIONNAME, section, sizeof section);
    LoadString(instance, IDS_PROTECTIONKEYNAME, key, sizeof key);
    if (!*file || !*section || !*key) return false;
    // A key that is not there reads as 0, which is off.
    return GetPrivateProfileInt(section, key, 0, file) != 0;
}

void KeepMemoryPrivate() {
    // The hard limit is zero too, so an unprivileged process cannot raise it again.
    struct rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

}  // namespace startup
