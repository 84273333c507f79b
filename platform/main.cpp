// Process start-up: the host settings, the driver, the command line, and
// SaverEntry, whose result is the exit status, unless the driver ends the run
// first (host::RunEnd: the end of a script, status 3).
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display_program.h"
#include "host/clock.h"
#include "host/drivers.h"
#include "host/signals.h"
#include "kernel/codepage.h"
#include "kernel/faults.h"
#include "kernel/profile_file.h"
#include "kernel/resources.h"
#include "launcher.h"
#include "usage.h"
#include "user/startup.h"
#include "win16.h"

namespace {

// Another copy runs with the same Windows directory while it holds the lock
// on this file there; the lock goes with its process, however that ends.
bool AnotherCopyRuns() {
    char dir[1024];
    UINT n = GetWindowsDirectory(dir, sizeof dir);
    if (n == 0 || n >= sizeof dir) return false;
    std::string path = std::string(dir) + "/uhr.lck";
    // The user's alone: anyone who could open it could take the lock and
    // end a protected saver at its start.  A link in its place is not
    // followed (it would make its target).
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return false;  // kept open: ours until we end
    close(fd);
    return true;
}

std::string CommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return kernel::Cp1252FromUtf8(line);
}

std::string Title() {
    std::string description = kernel::ModuleDescription();
    const std::string mark = "SCRNSAVE :";
    if (description.compare(0, mark.size(), mark) == 0) description.erase(0, mark.size());
    return kernel::Utf8FromCp1252(description);
}

}  // namespace

int main(int argc, char** argv) {
    // --help and --version answer in text, with a display or without.
    if (startup::Information asked = startup::ReadInformationSwitch(argc, argv);
        asked != startup::Information::None) {
        std::string text = startup::InformationText(asked);
        bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
        return written ? 0 : 2;
    }
    host::Settings settings;
    std::string error;
    if (!host::ReadSettings(settings, error) || !kernel::CheckWindowsDirectory(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // Test-only: UHR_FAULT arms the fault switch and asks for the probe.
    const char* faults = std::getenv("UHR_FAULT");
    if (faults && !*faults) faults = nullptr;
    if (faults && !kernel::faults::CheckSetting(faults, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // XScreenSaver's display-program arguments come before the program's
    // command line: they draw the saver into the daemon's window.
    startup::DisplayProgram display;
    switch (startup::ReadDisplayProgramArguments(argc, argv, display, error)) {
    case startup::Arguments::Bad:
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    case startup::Arguments::DisplayProgram:
        if (!settings.driver.empty() && settings.driver != "sdl") {
            std::fprintf(stderr, "UHR_HOST: %s draws into a window of the display: it needs the sdl host\n",
                         display.root ? "-root" : "-window-id");
            return 2;
        }
        settings.driver = "sdl";
        settings.displayProgram = true;
        settings.displayWindow = display.window;
        break;
    case startup::Arguments::Program: break;
    }
    const host::DriverBootstrap* bootstrap = host::ChooseDriver(settings);
    if (!bootstrap) {
        // Nothing named and no display: say so rather than run unseen.
        if (settings.driver.empty()) std::fprintf(stderr, "%s\n", startup::NoDisplayMessage().c_str());
        else std::fprintf(stderr, "UHR_HOST: unknown host \"%s\"\n", settings.driver.c_str());
        return 2;
    }
    std::string commandLine = settings.displayProgram ? std::string("/s") : CommandLine(argc, argv);
    // A password typed at the prompt or into the password dialogs must not
    // end up in a core file; a protected saver holds the display, so that no
    // other program receives what is typed or comes in front of the prompt.
    // (In display-program mode the daemon does the locking.)
    bool saver = startup::RunsTheSaver(commandLine);
    bool protectedSaver = saver && !settings.displayProgram && startup::SaverIsProtected();
    if (protectedSaver || !saver) startup::KeepMemoryPrivate();
    settings.holdInput = protectedSaver;
    // Configuring, the dialogs are windows of the person's desktop.
    settings.nativeWindows = !saver && !settings.displayProgram;
    host::WatchEndSignals();
    std::unique_ptr<host::Driver> driver = bootstrap->create();
    settings.title = Title();
    if (settings.clockGiven) host::SetStartTime(settings.clockSeconds);
    host::RestartRealClock();
    if (!driver->Open(settings, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    user::StartSession(driver.get());
    HINSTANCE instance = kernel::ProgramInstance();
    // The daemon runs one display program a monitor, all at once: they are
    // not held to one saver at a time.
    HINSTANCE previous = !settings.displayProgram && AnotherCopyRuns() ? instance : HINSTANCE(0);
    if (settings.displayProgram) startup::ApplyDisplayProgramOptions(display);
    // Counted from here, so that N means the same in every run of a script.
    if (faults) kernel::faults::ArmFromSetting(faults);
    int result;
    try {
        result = SaverEntry(instance, previous, commandLine.data(), SW_SHOWNORMAL);
    } catch (const host::RunEnd& end) {
        // The driver ended the run (the script is over): the process ends
        // here, as it stands, with nothing more of the program run.
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(end.status);
    }
    // What the program left behind when it ended, before the end of the
    // session sweeps it away.
    if (faults) std::printf("%s\n%s\n", user::StatsLine().c_str(), kernel::faults::ProbeLine(true).c_str());
    std::fflush(stdout);
    user::EndSession();
    bool restart = driver->WantsRestart();
    driver->Close();
    if (restart) {
        // The window changed size: the saver starts again at the new one.
        execv("/proc/self/exe", argv);
        std::fprintf(stderr, "cannot start again at the window's new size\n");
    }
    return result;
}
