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
// Xvfb picks a free display number itself (-displayfd) and writes it once it
// accepts connections, so two tests, two CI runs or a person's own X server
// starting at the same moment never race for a number.  The display ends
// (SIGTERM, then SIGKILL) when the object goes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <thread>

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
    explicit Server(const std::string& log, const std::string& screen = "800x600x24", int timeoutMs = 30000) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            error_ = "pipe failed";
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (out >= 0) dup2(out, 1), dup2(out, 2);
            if (in >= 0) dup2(in, 0);
            fcntl(fds[1], F_SETFD, 0);  // the one descriptor Xvfb keeps
            std::string fd = std::to_string(fds[1]);
            // -noreset: the server keeps its state (root colour, keyboard
            // layout) between one test client and the next.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            error_ = "fork failed";
            return;
        }
        // The number arrives as digits and a newline; end of file first means
        // Xvfb ended without a display.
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
        error_ = "Xvfb did not start: " + e2e::Slurp(log);
        Stop();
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

}  // namespace xvfb
