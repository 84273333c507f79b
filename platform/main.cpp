// Process start-up: decides the run (the host settings, the display-program
// switches, the program's options as GetSaverOptions tells them, the
// command line), then runs it: the driver, and SaverEntry, whose result is
// the exit status, unless the driver ends the run first (host::RunEnd: the
// end of a script, status 3).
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

// What the command line and the environment ask of this process, decided
// before anything of it runs.
struct Run {
    host::Settings settings;
    startup::DisplayProgram display;
    SAVEROPTIONS options{};  // the program's options, as it tells them
    std::string commandLine;
    const host::DriverBootstrap* bootstrap = nullptr;
    const char* faults = nullptr;  // test-only: UHR_FAULT
};

// The host settings, the Windows directory and the fault switch.  False with
// the line to print when one is bad.
bool ReadEnvironment(Run& run, std::string& error) {
    if (!host::ReadSettings(run.settings, error) || !kernel::CheckWindowsDirectory(error)) return false;
    // Test-only: UHR_FAULT arms the fault switch and asks for the probe.
    run.faults = std::getenv("UHR_FAULT");
    if (run.faults && !*run.faults) run.faults = nullptr;
    return !run.faults || kernel::faults::CheckSetting(run.faults, error);
}

// XScreenSaver's display-program arguments come before the program's
// command line: they draw the saver into the daemon's window.
bool ReadDisplayProgram(int argc, char** argv, Run& run, std::string& error) {
    switch (startup::ReadDisplayProgramArguments(argc, argv, run.options, run.display, error)) {
    case startup::Arguments::Bad: return false;
    case startup::Arguments::DisplayProgram:
        if (!run.settings.driver.empty() && run.settings.driver != "sdl") {
            error = "UHR_HOST: " + run.display.namedBy +
                    " draws into a window of the display: it needs the sdl host";
            return false;
        }
        run.settings.driver = "sdl";
        run.settings.displayProgram = true;
        run.settings.displayWindow = run.display.window;
        run.settings.displaySwitch = run.display.namedBy;
        return true;
    case startup::Arguments::Program: return true;
    }
    return true;
}

// The saver or the configuration, and what the driver must do for it.
void ChooseMode(int argc, char** argv, Run& run) {
    host::Settings& settings = run.settings;
    run.commandLine = settings.displayProgram ? std::string("/s") : CommandLine(argc, argv);
    // A password typed at the prompt or into the password dialogs must not
    // end up in a core file; a protected saver holds the display, so that no
    // other program receives what is typed or comes in front of the prompt.
    // (In display-program mode the daemon does the locking.)
    bool saver = startup::RunsTheSaver(run.commandLine);
    bool protectedSaver = saver && !settings.displayProgram && startup::SaverIsProtected(run.options);
    if (protectedSaver || !saver) startup::KeepMemoryPrivate();
    settings.holdInput = protectedSaver;
    // Configuring, the dialogs are windows of the person's desktop.
    settings.nativeWindows = !saver && !settings.displayProgram;
}

// Decides the run.  False when the process ends here, with its status (an
// answer in text, or a bad setting said in one line).
bool Decide(int argc, char** argv, Run& run, int& status) {
    // --help and --version answer in text, with a display or without.
    if (startup::Information asked = startup::ReadInformationSwitch(argc, argv);
        asked != startup::Information::None) {
        std::string text = startup::InformationText(asked);
        bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
        status = written ? 0 : 2;
        return false;
    }
    std::string error;
    GetSaverOptions(kernel::ProgramInstance(), &run.options);
    if (!ReadEnvironment(run, error) || !ReadDisplayProgram(argc, argv, run, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        status = 2;
        return false;
    }
    run.bootstrap = host::ChooseDriver(run.settings);
    if (!run.bootstrap) {
        // Nothing named and no display: say so rather than run unseen.
        if (run.settings.driver.empty()) std::fprintf(stderr, "%s\n", startup::NoDisplayMessage().c_str());
        else std::fprintf(stderr, "UHR_HOST: unknown host \"%s\"\n", run.settings.driver.c_str());
        status = 2;
        return false;
    }
    ChooseMode(argc, argv, run);
    return true;
}

// The program itself on the open driver; its exit status.
int RunProgram(Run& run, host::Driver& driver) {
    user::StartSession(&driver);
    HINSTANCE instance = kernel::ProgramInstance();
    // The daemon runs one display program a monitor, all at once: they are
    // not held to one saver at a time.
    HINSTANCE previous = !run.settings.displayProgram && AnotherCopyRuns() ? instance : HINSTANCE(0);
    if (run.settings.displayProgram) startup::ApplyDisplayProgramOptions(run.options, run.display);
    // Counted from here, so that N means the same in every run of a script.
    if (run.faults) kernel::faults::ArmFromSetting(run.faults);
    int result;
    try {
        result = SaverEntry(instance, previous, run.commandLine.data(), SW_SHOWNORMAL);
    } catch (const host::RunEnd& end) {
        // The driver ended the run (the script is over): the process ends
        // here, as it stands, with nothing more of the program run.
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(end.status);
    }
    // What the program left behind when it ended, before the end of the
    // session sweeps it away.
    if (run.faults) std::printf("%s\n%s\n", user::StatsLine().c_str(), kernel::faults::ProbeLine(true).c_str());
    std::fflush(stdout);
    user::EndSession();
    return result;
}

// Opens the driver the run chose, runs the program and closes it again.
int Execute(Run& run, char** argv) {
    host::WatchEndSignals();
    std::unique_ptr<host::Driver> driver = run.bootstrap->create();
    run.settings.title = Title();
    if (run.settings.clockGiven) host::SetStartTime(run.settings.clockSeconds);
    host::RestartRealClock();
    std::string error;
    if (!driver->Open(run.settings, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    int result = RunProgram(run, *driver);
    // A signal ends the run for good, even one that came after the size
    // changed and before the program had ended for it.
    bool restart = driver->WantsRestart() && !host::EndRequested();
    driver->Close();
    if (restart) {
        // The window changed size: the saver starts again at the new one.
        execv("/proc/self/exe", argv);
        std::fprintf(stderr, "cannot start again at the window's new size\n");
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    Run run;
    int status = 0;
    if (!Decide(argc, argv, run, status)) return status;
    return Execute(run, argv);
}
