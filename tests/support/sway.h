// A headless sway for a real-display test on Wayland.
//
// Use:
//
//     #include "support/sway.h"
//
//     if (std::string why = sway::Missing(); !why.empty()) GTEST_SKIP() << why;
//     sway::Compositor wl;                  // HEADLESS-1, 800x600 at 0,0
//     if (!wl.Ok()) GTEST_SKIP() << wl.Error();
//     wl.CreateOutput()                     "HEADLESS-2", 640x480 to the right of the first
//     wl.Program(path)                      a copy of the program that the compositor's user can run
//     wl.Spawn({exe, "/s"}, env, log)       a program started on the display, as that user
//     wl.Run("uhr-vinput key Escape")       a shell command on the display; its exit status
//     wl.Shot(path, "HEADLESS-2")           a screenshot of one output ("" for the whole layout)
//     wl.Outputs(), wl.Tree()               what swaymsg says
//     wl.Dir()                              a directory the compositor's user owns (its runtime
//                                           directory, home and logs are inside)
//
// Every compositor gets a fresh XDG_RUNTIME_DIR and a configuration of its
// own (headless backend, no input devices, the pixman renderer, no
// Xwayland unless asked for).  sway refuses to run as root, so when the
// tests run as root, sway and everything started through the fixture run
// as `nobody`, with directories that user owns; the programs a test runs
// must then be copies in such a directory (the build tree may sit in a
// private home), which Program() makes.  Waits are conditions with generous
// deadlines.  The compositor ends (SIGTERM, then SIGKILL) when the object
// goes, and its clients with it.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/e2e.h"
#include "support/xvfb.h"

namespace sway {

// Why the tests cannot have a headless sway here, or "" when they can.
inline std::string Missing() {
    if (!xvfb::Have({"sway", "swaymsg"})) return "sway and swaymsg are needed for the Wayland tests (scripts/install-deps)";
    if (!xvfb::Have({"grim"})) return "grim is needed for the Wayland tests' screenshots (scripts/install-deps)";
    return "";
}

// Retries `check` every 50 ms until it holds or `ms` have passed.
inline bool Until(const std::function<bool()>& check, int ms = 60000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (check()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct Output {
    std::string name;
    Rect rect;
    double scale = 1;
    bool active = false;
};

using Env = std::vector<std::pair<std::string, std::string>>;

struct Options {
    // The configuration, after the lines that place the outputs and bind
    // Super+1 and Super+2 to the first two workspaces.
    std::string config;
    bool xwayland = false;
    int timeoutMs = 60000;  // for sway to come up
};

class Compositor {
public:
    explicit Compositor(Options options = {}) {
        // Another user must reach the directory: a TMPDIR inside a private
        // home would not do, so it lies in /tmp then.
        const char* base = std::getenv("TMPDIR");
        std::string root = getuid() == 0 || !base || !*base ? "/tmp" : base;
        std::string pattern = root + "/uhr-sway-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back(0);
        if (!mkdtemp(buf.data())) {
            error_ = "mkdtemp failed";
            return;
        }
        dir_ = buf.data();
        if (getuid() == 0) {
            passwd* pw = getpwnam("nobody");
            if (!pw) {
                error_ = "the tests run as root and there is no user nobody to run sway as";
                return;
            }
            uid_ = pw->pw_uid;
            gid_ = pw->pw_gid;
        } else {
            uid_ = getuid();
            gid_ = getgid();
        }
        runtime_ = dir_ + "/run";
        home_ = dir_ + "/home";
        mkdir(runtime_.c_str(), 0700);
        mkdir(home_.c_str(), 0700);
        mkdir((dir_ + "/bin").c_str(), 0755);
        chmod(dir_.c_str(), 0755);
        Own(dir_);
        Own(runtime_);
        Own(home_);
        Own(dir_ + "/bin");

        std::string config =
            "output HEADLESS-1 mode 800x600 position 0 0\n"
            "output HEADLESS-2 mode 640x480 position 800 0\n"
            "bindsym Mod4+1 workspace number 1\n"
            "bindsym Mod4+2 workspace number 2\n"
            "xwayland " + std::string(options.xwayland ? "enable" : "disable") + "\n" + options.config;
        Write(dir_ + "/sway.config", config);
        log_ = dir_ + "/sway.log";
        pid_ = SpawnAs({"sway", "-c", dir_ + "/sway.config"},
                       {{"WLR_BACKENDS", "headless"},
                        {"WLR_LIBINPUT_NO_DEVICES", "1"},
                        {"WLR_RENDERER", "pixman"}},
                       log_, false);
        if (pid_ <= 0) {
            error_ = "cannot start sway";
            return;
        }
        bool ready = Until(
            [&] {
                int status;
                if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;
                if (pid_ <= 0) return true;
                FindSockets();
                return !display_.empty() && !ipc_.empty() && Run("swaymsg -t get_version >/dev/null 2>&1") == 0;
            },
            options.timeoutMs);
        if (pid_ <= 0 || !ready) {
            error_ = "sway did not start: " + e2e::Slurp(log_);
            Stop();
        }
    }
    ~Compositor() {
        Stop();
        const char* keep = std::getenv("UHR_KEEP_E2E");
        if (!dir_.empty() && !(keep && *keep && *keep != '0')) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }
    }
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    bool Ok() const { return pid_ > 0 && error_.empty(); }
    const std::string& Error() const { return error_; }
    const std::string& Dir() const { return dir_; }
    const std::string& Log() const { return log_; }
    pid_t Pid() const { return pid_; }

    // What a client of this compositor needs in its environment (DISPLAY
    // unset, so nothing reaches an X server by mistake).
    Env Environment() const {
        return {{"XDG_RUNTIME_DIR", runtime_}, {"WAYLAND_DISPLAY", display_}, {"SWAYSOCK", ipc_},
                {"HOME", home_}, {"DISPLAY", ""}};
    }

    // A file or directory handed to the compositor's user.
    void Own(const std::string& path) const {
        if (getuid() == 0) (void)!chown(path.c_str(), uid_, gid_);
    }

    // A copy of the executable at `path` in this compositor's bin/, which
    // its user can run; the copy's path.
    std::string Program(const std::string& path) const {
        std::string copy = dir_ + "/bin/" + std::filesystem::path(path).filename().string();
        std::error_code ec;
        std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) return "";
        chmod(copy.c_str(), 0755);
        return copy;
    }

    // A directory the compositor's user owns, made fresh below Dir().
    std::string MakeDir(const std::string& name) const {
        std::string path = dir_ + "/" + name;
        mkdir(path.c_str(), 0755);
        Own(path);
        return path;
    }

    // `text` written at `path` and handed to the compositor's user.
    void Write(const std::string& path, const std::string& text) const {
        e2e::Spit(path, text);
        chmod(path.c_str(), 0644);
        Own(path);
    }

    // Starts a program on this display as the compositor's user, with
    // Environment() and `env` set (an empty value unsets), in Dir(),
    // standard input from /dev/null, both outputs into `log`.
    pid_t Spawn(const std::vector<std::string>& argv, const Env& env, const std::string& log) const {
        return SpawnAs(argv, env, log, true);
    }

    // As Spawn(), with standard input and output on pipes: `*input` to
    // write to it, `*output` to read from it (the caller closes both);
    // standard error goes into `log`.
    pid_t SpawnPiped(const std::vector<std::string>& argv, const Env& env, const std::string& log, int* input,
                     int* output) const {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0) return -1;
        if (pipe2(out, O_CLOEXEC) != 0) {
            close(in[0]), close(in[1]);
            return -1;
        }
        pid_t pid = SpawnAs(argv, env, log, true, in[0], out[1]);
        close(in[0]);
        close(out[1]);
        *input = in[1];
        *output = out[0];
        return pid;
    }

    // A shell command run as Spawn() runs a program; its exit status (-1 if
    // it did not end within `ms`).  What it printed is in `out` when given.
    int Run(const std::string& command, std::string* out = nullptr, int ms = 60000) const {
        std::string log = dir_ + "/run-" + std::to_string(++runs_) + ".log";
        pid_t pid = SpawnAs({"/bin/sh", "-c", command}, {}, log, !display_.empty());
        int status = Wait(pid, ms);
        if (status < 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out) *out = e2e::Slurp(log);
        unlink(log.c_str());
        return status;
    }

    // What `swaymsg ARGS` prints ("" when it fails).
    std::string Msg(const std::string& args) const {
        std::string out;
        return Run("swaymsg -r " + args + " 2>&1", &out) == 0 ? out : "";
    }

    // The X display of sway's Xwayland (Options::xwayland), ":N", as the
    // programs sway starts see it; "" when there is none.
    std::string XDisplay() const {
        std::string file = dir_ + "/x-display";
        if (Msg("exec 'echo \"$DISPLAY\" > " + file + "'").empty()) return "";
        std::string name;
        Until([&] {
            name = e2e::Slurp(file);
            return !name.empty() && name.back() == '\n';
        });
        while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
        return name;
    }

    // Whether sway still runs.
    bool Alive() const {
        int status;
        return pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0;
    }

    std::vector<Output> Outputs() const {
        std::vector<Output> outputs;
        e2e::Json j;
        std::string text = Msg("-t get_outputs");
        const char* p = text.c_str();
        if (!e2e::ParseJson(p, j) || j.kind != e2e::Json::Array) return outputs;
        for (const e2e::Json& o : j.items) {
            Output out;
            if (const e2e::Json* v = o.Get("name")) out.name = v->s;
            if (const e2e::Json* v = o.Get("active")) out.active = v->b;
            if (const e2e::Json* v = o.Get("scale")) out.scale = v->n;
            if (const e2e::Json* r = o.Get("rect")) out.rect = RectOf(*r);
            outputs.push_back(out);
        }
        return outputs;
    }

    // A new output (HEADLESS-2, then 3, ...), placed and sized by the
    // configuration's line for it; its name, "" on failure.
    std::string CreateOutput() const {
        size_t before = Outputs().size();
        if (Msg("create_output").empty()) return "";
        std::string name;
        Until([&] {
            std::vector<Output> now = Outputs();
            if (now.size() <= before) return false;
            name = now.back().name;
            return now.back().active && now.back().rect.width > 0;
        });
        return name;
    }

    // The whole layout (all outputs) or one output as grim sees it, saved
    // at `path` (in a directory the compositor's user may write, such as
    // Dir()); an invalid Image on failure.
    e2e::Image Shot(const std::string& path, const std::string& output = "") const {
        std::string command = "grim -t png " + (output.empty() ? "" : "-o " + xvfb::Server::Quoted(output) + " ") +
                              xvfb::Server::Quoted(path) + " 2>&1";
        if (Run(command) != 0) return e2e::Image{};
        return e2e::ReadPng(path);
    }

    // swaymsg's tree.
    e2e::Json Tree() const {
        e2e::Json j;
        std::string text = Msg("-t get_tree");
        const char* p = text.c_str();
        if (!e2e::ParseJson(p, j)) return e2e::Json{};
        return j;
    }

    // Every window (view) of the tree, floating ones included, in the order
    // the tree lists them.
    static void Views(const e2e::Json& node, std::vector<const e2e::Json*>& views) {
        const e2e::Json* pid = node.Get("pid");
        if (pid && pid->kind == e2e::Json::Number && node.Get("app_id")) views.push_back(&node);
        for (const char* list : {"nodes", "floating_nodes"})
            if (const e2e::Json* children = node.Get(list))
                for (const e2e::Json& child : children->items) Views(child, views);
    }

    // Where a view's own surface lies in the layout: its container's rect
    // less the borders and title sway draws around it.
    static Rect ContentRect(const e2e::Json& view) {
        Rect outer = view.Get("rect") ? RectOf(*view.Get("rect")) : Rect{};
        Rect inner = view.Get("window_rect") ? RectOf(*view.Get("window_rect")) : Rect{};
        return Rect{outer.x + inner.x, outer.y + inner.y, inner.width, inner.height};
    }

    static Rect RectOf(const e2e::Json& r) {
        Rect rect;
        if (const e2e::Json* v = r.Get("x")) rect.x = int(v->n);
        if (const e2e::Json* v = r.Get("y")) rect.y = int(v->n);
        if (const e2e::Json* v = r.Get("width")) rect.width = int(v->n);
        if (const e2e::Json* v = r.Get("height")) rect.height = int(v->n);
        return rect;
    }

    // Waits up to `ms` for a process to end: its exit status, 128 + the
    // signal that ended it, or -1 while it still runs.
    static int Wait(pid_t pid, int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            if (std::chrono::steady_clock::now() >= end) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

private:
    pid_t SpawnAs(const std::vector<std::string>& argv, const Env& env, const std::string& log, bool client,
                  int input = -1, int output = -1) const {
        Env all = {{"XDG_RUNTIME_DIR", runtime_}, {"HOME", home_}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""},
                   {"SWAYSOCK", ""}};
        if (client) all = Environment();
        all.insert(all.end(), env.begin(), env.end());
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0) return -1;
        Own(log);
        pid_t pid = fork();
        if (pid == 0) {
            for (const auto& [k, v] : all) {
                if (v.empty()) unsetenv(k.c_str());
                else setenv(k.c_str(), v.c_str(), 1);
            }
            int in = input >= 0 ? input : open("/dev/null", O_RDONLY);
            dup2(in, 0);
            dup2(output >= 0 ? output : out, 1);
            dup2(out, 2);
            if (getuid() == 0) {
                if (setgroups(0, nullptr) != 0 || setresgid(gid_, gid_, gid_) != 0 || setresuid(uid_, uid_, uid_) != 0)
                    _exit(126);
            }
            if (chdir(dir_.c_str()) != 0) _exit(126);
            std::vector<char*> a;
            for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
            a.push_back(nullptr);
            execvp(a[0], a.data());
            _exit(127);
        }
        close(out);
        return pid;
    }

    // The display's socket ("wayland-N") and sway's IPC socket, once they
    // are in the runtime directory.
    void FindSockets() {
        DIR* d = opendir(runtime_.c_str());
        if (!d) return;
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name.rfind("wayland-", 0) == 0 && name.find('.') == std::string::npos) display_ = name;
            if (name.rfind("sway-ipc.", 0) == 0) ipc_ = runtime_ + "/" + name;
        }
        closedir(d);
    }

    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        if (Wait(pid_, 10000) < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

    std::string dir_, runtime_, home_, log_, display_, ipc_, error_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    pid_t pid_ = -1;
    mutable int runs_ = 0;
};

}  // namespace sway
