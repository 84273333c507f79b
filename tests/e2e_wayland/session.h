// What the Wayland tests share: a headless sway with the input client and
// the probe copied where its user can run them, and reading what a program
// started on it printed.
#pragma once

#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "support/e2e.h"
#include "support/sway.h"

namespace wayland {

// The lines of a log so far.
inline std::vector<std::string> Lines(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(e2e::Slurp(log));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Waits (generously) for `log` to hold a line equal to `want`, or starting
// with it when `prefix`; the first such line, "" when none came.
inline std::string AwaitLine(const std::string& log, const std::string& want, bool prefix = false) {
    std::string found;
    sway::Until([&] {
        for (const std::string& line : Lines(log))
            if (prefix ? line.rfind(want, 0) == 0 : line == want) {
                found = line;
                return true;
            }
        return false;
    });
    return found;
}

// A compositor for one test or one table of cases, with the input client
// serving from the start: the seat has a keyboard (German layout) and a
// pointer all along, as a real one would.
class Session {
public:
    explicit Session(sway::Options options = {}) : wl_(std::move(options)) {
        if (!wl_.Ok()) return;
        std::string vinput = wl_.Program(UHR_VINPUT);
        probe_ = wl_.Program(UHR_WLPROBE);
        if (vinput.empty() || probe_.empty()) {
            error_ = "cannot copy the test's programs";
            return;
        }
        vinputLog_ = wl_.Dir() + "/vinput.log";
        vinput_ = wl_.SpawnPiped({vinput, "--serve"}, {}, vinputLog_, &to_, &from_);
        if (vinput_ <= 0 || Reply() != "ready") error_ = "the input client did not start: " + e2e::Slurp(vinputLog_);
    }
    ~Session() {
        if (to_ >= 0) close(to_);
        if (from_ >= 0) close(from_);
        if (vinput_ > 0 && sway::Compositor::Wait(vinput_, 10000) < 0) {
            kill(vinput_, SIGKILL);
            waitpid(vinput_, nullptr, 0);
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool Ok() const { return wl_.Ok() && error_.empty(); }
    std::string Error() const { return wl_.Ok() ? error_ : wl_.Error(); }
    sway::Compositor& Wl() { return wl_; }
    const std::string& Probe() const { return probe_; }

    // The input client's commands, one a line (uhr-vinput's: "key super+2",
    // "type Text", "move 3 0", "moveto 10 10", "click left"); whether the
    // compositor handled them all.
    bool Input(const std::string& commands) {
        std::istringstream lines(commands);
        for (std::string line; std::getline(lines, line);) {
            if (line.empty()) continue;
            std::string sent = line + "\n";
            if (write(to_, sent.data(), sent.size()) != ssize_t(sent.size()) || Reply() != "ok") {
                // Typed text may be a password: it is not repeated.
                std::string shown = line.rfind("type ", 0) == 0 ? "type (" + std::to_string(line.size() - 5) + " bytes)" : line;
                ADD_FAILURE() << "uhr-vinput did not do \"" << shown << "\": " << e2e::Slurp(vinputLog_);
                return false;
            }
        }
        return true;
    }

private:
    // The input client's next line ("" when it ended or took over a minute).
    std::string Reply() {
        std::string line;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{from_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char c;
            if (read(from_, &c, 1) != 1) return "";
            if (c == '\n') return line;
            line += c;
        }
        return "";
    }

    sway::Compositor wl_;
    std::string probe_, vinputLog_, error_;
    pid_t vinput_ = -1;
    int to_ = -1, from_ = -1;
};

}  // namespace wayland
