// A virtual X display for a real-display test.
//
// Use:
//
//     #include "support/xvfb.h"
//
//     if (!xvfb::Have({"Xvfb", "xdotool", "import"})) GTEST_SKIP() << "Xvfb, xdotool and import are needed";
//     xvfb::Server x(dir.path + "/xvfb.log");            // 800x600x24; or Server(log, "1920x1080x24")
//     if (!x.Ok()) GTEST_SKIP() << x.Error();
//     x.Name()                      ":N", for DISPLAY
//     x.Run("xdotool key a")        runs a shell command with DISPLAY set; its exit status
//     x.Shot(dir.path + "/a.png")   a screenshot of the root window (an invalid Image on failure)
//
// A desktop on it, as people have one:
//
//     xvfb::Server x(log, {"2560x1024x24"});           // a list of screens; two or more: +xinerama
//     xvfb::WindowManager wm(x, "openbox", log);       // or "xfwm4"; waits until it manages the screen
//     xvfb::Monitors m(x, {"1280x1024+0+0", "1280x1024+1280+0"}, log);  // RandR monitors, the first primary
//
// or Xorg with the dummy driver, whose output can be switched off
// (`xrandr --output DUMMY0 --off`), where Xvfb has none to switch:
//
//     if (!xvfb::Server::HaveDummy()) GTEST_SKIP() << "Xorg's dummy driver is needed";
//     xvfb::Server x(log, xvfb::Server::Dummy{dir.path});
//
// and the built program on it:
//
//     std::string windir = xvfb::WindowsDirectory(dir.path);           // dir/windows, made
//     process::Spawn({e2e::UhrPath(), "/s"}, xvfb::UhrEnvironment(x, windir, {{"UHR_CLOCK", "10:10:15"}}), log);
//
// Xvfb picks a free display number itself (-displayfd) and writes it once it
// accepts connections, so two tests, two CI runs or a person's own X server
// starting at the same moment never race for a number.  The display ends
// (SIGTERM, then SIGKILL) when the object goes, and so do the programs above.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/e2e.h"

namespace xvfb {

// Whether every tool is on the PATH.
inline bool Have(std::initializer_list<const char*> tools) {
    for (const char* tool : tools) {
        std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return false;
    }
    return true;
}

class Server {
public:
    // Starts Xvfb with one screen of `screen` (WxHxD), its output in `log`,
    // and waits up to `timeoutMs` for it to be ready.
    explicit Server(const std::string& log, const std::string& screen = "800x600x24", int timeoutMs = 30000)
        : Server(log, std::vector<std::string>{screen}, timeoutMs) {}
    // One screen of each size given; with two or more they make one
    // Xinerama screen.
    Server(const std::string& log, const std::vector<std::string>& screens, int timeoutMs = 30000) {
        // -noreset: the server keeps its state (root colour, keyboard
        // layout) between one test client and the next.
        std::vector<std::string> args = {"Xvfb", "-nolisten", "tcp", "-noreset"};
        if (screens.size() > 1) args.push_back("+xinerama");
        for (size_t i = 0; i < screens.size(); ++i) {
            args.push_back("-screen");
            args.push_back(std::to_string(i));
            args.push_back(screens[i]);
        }
        Start(log, args, timeoutMs);
    }
    // Xorg with the dummy video driver instead, whose output RandR switches
    // on and off as a real card's (Xvfb's one output cannot be switched
    // off): one screen of 1024x768 at most, no input devices, its
    // configuration written into `dir`.
    struct Dummy {
        std::string dir;
    };
    Server(const std::string& log, const Dummy& dummy, int timeoutMs = 30000) {
        const std::string config = dummy.dir + "/xorg.conf";
        mkdir((dummy.dir + "/xorg.conf.d").c_str(), 0755);
        e2e::Spit(config,
                  "Section \"ServerFlags\"\n"
                  "    Option \"AutoAddDevices\" \"false\"\n"
                  "    Option \"AutoEnableDevices\" \"false\"\n"
                  "    Option \"AllowEmptyInput\" \"true\"\n"
                  "    Option \"DontVTSwitch\" \"true\"\n"
                  "EndSection\n"
                  "Section \"Device\"\n    Identifier \"card\"\n    Driver \"dummy\"\n    VideoRam 16384\nEndSection\n"
                  "Section \"Monitor\"\n    Identifier \"monitor\"\n"
                  "    HorizSync 5.0 - 1000.0\n    VertRefresh 5.0 - 200.0\n"
                  "    Modeline \"1024x768\" 65.00 1024 1048 1184 1344 768 771 777 806 -hsync -vsync\n"
                  "EndSection\n"
                  "Section \"Screen\"\n    Identifier \"screen\"\n    Device \"card\"\n    Monitor \"monitor\"\n"
                  "    DefaultDepth 24\n"
                  "    SubSection \"Display\"\n        Depth 24\n        Modes \"1024x768\"\n"
                  "        Virtual 1024 768\n    EndSubSection\nEndSection\n");
        Start(log,
              {"/usr/lib/xorg/Xorg", "-config", config, "-configdir", dummy.dir + "/xorg.conf.d", "-logfile",
               log + ".xorg", "-nolisten", "tcp", "-noreset", "-novtswitch", "-sharevts"},
              timeoutMs);
    }
    // Whether Xorg's dummy driver is installed.
    static bool HaveDummy() {
        return access("/usr/lib/xorg/Xorg", X_OK) == 0 &&
               access("/usr/lib/xorg/modules/drivers/dummy_drv.so", R_OK) == 0;
    }
    ~Server() { Stop(); }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool Ok() const { return !name_.empty(); }
    const std::string& Name() const { return name_; }
    const std::string& Error() const { return error_; }
    pid_t Pid() const { return pid_; }

    // A shell command run with DISPLAY set to this display; its exit status.
    int Run(const std::string& command) const {
        std::string line = "DISPLAY=" + name_ + " " + command;
        int status = std::system(line.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The whole screen as ImageMagick's import sees it, saved at `path`.
    e2e::Image Shot(const std::string& path) const {
        if (Run("import -window root " + Quoted("png24:" + path) + " >/dev/null 2>&1") != 0) return e2e::Image{};
        return e2e::ReadPng(path);
    }

    // `text` as one word of a shell command, whatever it holds.
    static std::string Quoted(const std::string& text) {
        std::string quoted = "'";
        for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }

private:
    // Runs the server `args` (its program first) with -displayfd added and
    // waits up to `timeoutMs` for it to be ready.
    void Start(const std::string& log, std::vector<std::string> args, int timeoutMs) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            error_ = "pipe failed";
            return;
        }
        args.insert(args.begin() + 1, {"-displayfd", std::to_string(fds[1])});
        pid_ = fork();
        if (pid_ == 0) {
            int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (out >= 0) dup2(out, 1), dup2(out, 2);
            if (in >= 0) dup2(in, 0);
            fcntl(fds[1], F_SETFD, 0);  // the one descriptor the server keeps
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            error_ = "fork failed";
            return;
        }
        // The number arrives as digits and a newline; end of file first means
        // the server ended without a display.
        std::string digits;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        bool done = false;
        while (!done) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{fds[0], POLLIN, 0};
            int ready = poll(&p, 1, int(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) break;
            char buffer[16];
            ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            for (ssize_t i = 0; i < n && !done; ++i) {
                if (buffer[i] == '\n') done = true;
                else digits += buffer[i];
            }
        }
        close(fds[0]);
        if (done && !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos) {
            name_ = ":" + digits;
            return;
        }
        error_ = args[0] + " did not start: " + e2e::Slurp(log);
        Stop();
    }

    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        for (int waited = 0; waited < 5000; waited += 10) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    pid_t pid_ = -1;
    std::string name_;
    std::string error_;
};

// The Windows directory `dir`/windows, made; its path.
inline std::string WindowsDirectory(const std::string& dir) {
    std::string windir = dir + "/windows";
    mkdir(windir.c_str(), 0777);
    return windir;
}

// The environment that runs the built program on the sdl host on this
// display with this Windows directory (no screen size, script or clock of
// the test's own), and `more` variables (an empty value unsets one).
inline std::vector<std::pair<std::string, std::string>> UhrEnvironment(
    const Server& x, const std::string& windir, std::vector<std::pair<std::string, std::string>> more = {}) {
    std::vector<std::pair<std::string, std::string>> env = {
        {"DISPLAY", x.Name()},  {"UHR_HOST", "sdl"},           {"UHR_WINDIR", windir},
        {"UHR_SCREEN", ""},     {"UHR_SCRIPT", ""},            {"UHR_CLOCK", ""},
        {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    env.insert(env.end(), more.begin(), more.end());
    return env;
}

// Whether `check` holds within `seconds`, tried every 50 ms.
inline bool Within(int seconds, const std::function<bool()>& check) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    do {
        if (check()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// A program run on the display, in a process group of its own, ended with
// everything it started when the object goes.
class Program {
public:
    Program(const Server& x, const std::vector<std::string>& argv, const std::string& log) {
        pid_ = fork();
        if (pid_ == 0) {
            setpgid(0, 0);
            setenv("DISPLAY", x.Name().c_str(), 1);
            int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
            int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (out >= 0) dup2(out, 1), dup2(out, 2);
            if (in >= 0) dup2(in, 0);
            std::vector<char*> a;
            for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
            a.push_back(nullptr);
            execvp(a[0], a.data());
            _exit(127);
        }
        if (pid_ > 0) setpgid(pid_, pid_);
    }
    ~Program() { Stop(); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
    void Stop() {
        if (pid_ <= 0) return;
        kill(-pid_, SIGTERM);
        for (int waited = 0; waited < 5000 && waitpid(pid_, nullptr, WNOHANG) == 0; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        kill(-pid_, SIGKILL);
        waitpid(pid_, nullptr, WNOHANG);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// A window manager on the display: openbox, or xfwm4 (in a session bus of
// its own, where it keeps its settings).  Ok() once it manages the screen:
// the root names a window that names itself in _NET_SUPPORTING_WM_CHECK.
class WindowManager {
public:
    WindowManager(const Server& x, const std::string& name, const std::string& log, int timeoutSeconds = 60)
        : name_(name),
          program_(x, name == "xfwm4" ? std::vector<std::string>{"dbus-run-session", "--", "xfwm4", "--compositor=off"}
                                      : std::vector<std::string>{name},
                   log) {
        const std::string check =
            "w=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*# //p') && [ -n \"$w\" ] && "
            "xprop -id \"$w\" -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q \"# $w\" && "
            "xprop -id \"$w\" -notype _NET_WM_NAME >/dev/null 2>&1";
        ok_ = Within(timeoutSeconds, [&] { return x.Run("sh -c " + Server::Quoted(check)) == 0; });
    }
    bool Ok() const { return ok_; }
    const std::string& Name() const { return name_; }
    // The programs it needs.
    static bool Have(const std::string& name) {
        return name == "xfwm4" ? xvfb::Have({"xfwm4", "dbus-run-session", "xprop"}) : xvfb::Have({name.c_str(), "xprop"});
    }

private:
    std::string name_;
    Program program_;
    bool ok_ = false;
};

// RandR monitors on the display's one screen, kept while the object lives
// (tests/xtools/x_monitors); Ok() once the server lists them.
class Monitors {
public:
    Monitors(const Server& x, const std::vector<std::string>& geometries, const std::string& log, int timeoutSeconds = 60)
        : program_(x, Command(geometries), log) {
        std::string count = std::to_string(geometries.size());
        ok_ = Within(timeoutSeconds, [&] {
            return x.Run("xrandr --listmonitors 2>/dev/null | head -n 1 | grep -qx 'Monitors: " + count + "'") == 0;
        });
    }
    bool Ok() const { return ok_; }
    static std::string Helper() { return e2e::BinaryDir() + "/tests/xtools/x_monitors"; }

private:
    static std::vector<std::string> Command(const std::vector<std::string>& geometries) {
        std::vector<std::string> argv = {Helper()};
        argv.insert(argv.end(), geometries.begin(), geometries.end());
        return argv;
    }
    Program program_;
    bool ok_ = false;
};

}  // namespace xvfb
