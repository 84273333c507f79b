// The headless driver: a framebuffer in memory, no display.  Without a script
// it runs on real time and has no input; with one it runs on virtual time and
// takes its input from the script, one command whenever the program is idle.
// The script's test commands (tree, stats, click-id) ask the platform through
// the harness interface; its end, or a command that cannot be carried out,
// ends the run (RunEnd) with the harness's exit status.
#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "clock.h"
#include "drivers.h"
#include "harness.h"
#include "headless/headless.h"
#include "memory.h"
#include "snapshot.h"
#include "signals.h"
#include "script.h"

namespace host {
namespace {

class HeadlessDriver final : public Driver {
public:
    HeadlessDriver() = default;
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;
    ~HeadlessDriver() override {
        if (watch_ >= 0) close(watch_);
    }

    const char* Name() const override { return "headless"; }

    bool Open(const Settings& settings, std::string& error) override {
        width_ = settings.screenGiven ? settings.width : 640;
        height_ = settings.screenGiven ? settings.height : 480;
        pixels_ = Framebuffer(size_t(width_) * size_t(height_));
        if (!pixels_.data()) {
            error = "UHR_SCREEN: no memory for a screen of " + std::to_string(width_) + "x" + std::to_string(height_);
            return false;
        }
        if (!settings.scriptPath.empty()) {
            std::ifstream in(settings.scriptPath, std::ios::binary);
            if (!in) {
                error = "UHR_SCRIPT: cannot read \"" + settings.scriptPath + "\"";
                return false;
            }
            std::stringstream text;
            text << in.rdbuf();
            if (!ParseScript(text.str(), commands_, error)) return false;
            scripted_ = true;
            UseVirtualTime();
        }
        return true;
    }

    // A script given as text (tests of the driver itself).
    bool OpenWithScript(const Settings& settings, const std::string& script, std::string& error) {
        Settings s = settings;
        s.scriptPath.clear();
        if (!Open(s, error)) return false;
        if (!ParseScript(script, commands_, error)) return false;
        scripted_ = true;
        UseVirtualTime();
        return true;
    }

    void Close() override {}

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    uint32_t* Pixels() override { return pixels_.data(); }
    int Pitch() const override { return width_; }
    void Present(const std::vector<Rect>&) override {}

    bool WaitEvent(std::optional<uint32_t> deadline, Event& event) override {
        if (TakeEndRequest(event)) return true;
        if (!scripted_) {
            // Real time and no input: sleep until the next timer falls due,
            // or until a signal asks us to end.
            for (;;) {
                int timeout = -1;
                if (deadline) {
                    int32_t left = int32_t(*deadline - Ticks());
                    if (left <= 0) return false;
                    timeout = left;
                }
                int n = Sleep(timeout);
                if (TakeEndRequest(event)) return true;
                if (n == 0 && deadline) return false;
            }
        }
        return NextScripted(deadline, event);
    }

    bool PollEvent(Event& event) override {
        if (TakeEndRequest(event)) return true;
        // Virtual time moves only when the program waits; a poll delivers
        // only what an earlier command already produced.
        if (pending_.empty()) return false;
        event = pending_.front();
        pending_.pop_front();
        return true;
    }

    void WarpPointer(int, int) override {}
    void ShowPointer(bool) override {}

private:
    // Sleeps up to `timeout` ms (-1: no limit) or until an end signal
    // comes.  The signals' pipe is watched by an epoll set made at the first
    // sleep, so that a sleep costs the kernel no look-up of the pipe and no
    // wait queue joined and left, as poll's does every time.
    int Sleep(int timeout) {
        const int fd = EndSignalFd();
        if (watch_ < 0 && fd >= 0 && !watchFailed_) {
            watch_ = epoll_create1(EPOLL_CLOEXEC);
            epoll_event e{};
            e.events = EPOLLIN;
            e.data.fd = fd;
            if (watch_ >= 0 && epoll_ctl(watch_, EPOLL_CTL_ADD, fd, &e) != 0) {
                close(watch_);
                watch_ = -1;
            }
            watchFailed_ = watch_ < 0;
        }
        if (watch_ >= 0) {
            epoll_event e;
            return epoll_wait(watch_, &e, 1, timeout);
        }
        pollfd signals = {fd, POLLIN, 0};
        return poll(&signals, fd >= 0 ? 1 : 0, timeout);
    }

    // The screen's pixels, zero (black) at first.
    class Framebuffer {
    public:
        Framebuffer() = default;
        explicit Framebuffer(size_t pixels)
            : data_(static_cast<uint32_t*>(MapLargeMemory(pixels * 4))), bytes_(pixels * 4) {}
        Framebuffer(const Framebuffer&) = delete;
        Framebuffer& operator=(Framebuffer&& other) noexcept {
            std::swap(data_, other.data_);
            std::swap(bytes_, other.bytes_);
            return *this;
        }
        ~Framebuffer() { UnmapLargeMemory(data_, bytes_); }
        uint32_t* data() const { return data_; }

    private:
        uint32_t* data_ = nullptr;
        size_t bytes_ = 0;
    };

    // A script line that cannot be carried out ends the run with status 2.
    [[noreturn]] static void Fail(int line, const std::string& why) {
        std::fflush(stdout);
        std::fprintf(stderr, "script line %d: %s\n", line, why.c_str());
        std::fflush(stderr);
        throw RunEnd{2};
    }

    static void Print(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }

    // The end of the script while the program still runs.
    [[noreturn]] static void End() {
        std::fflush(stdout);
        std::fflush(stderr);
        throw RunEnd{3};
    }

    // A left click at the centre of the control with that id.
    void ClickControl(const ScriptCommand& c) {
        Harness* harness = CurrentHarness();
        int x = 0, y = 0;
        if (!harness || !harness->ControlCentre(int(c.number), x, y))
            Fail(c.line, "no control with id " + std::to_string(c.number) + " in the active window");
        Event move, down, up;
        move.kind = EventKind::MouseMove;
        move.x = x;
        move.y = y;
        down.kind = EventKind::ButtonDown;
        up.kind = EventKind::ButtonUp;
        pending_.push_back(move);
        pending_.push_back(down);
        pending_.push_back(up);
    }

    bool NextScripted(std::optional<uint32_t> deadline, Event& event) {
        for (;;) {
            if (!pending_.empty()) {
                event = pending_.front();
                pending_.pop_front();
                return true;
            }
            if (next_ >= commands_.size()) End();
            const ScriptCommand& c = commands_[next_];
            using Op = ScriptCommand::Op;
            switch (c.op) {
            case Op::Wait: {
                if (!waiting_) {
                    waiting_ = true;
                    waitTarget_ = uint64_t(Ticks()) + uint64_t(c.number);
                }
                uint64_t now = Ticks();
                if (deadline) {
                    // Ticks wrap like the platform's 32-bit tick count.
                    uint64_t due = now + uint32_t(*deadline - uint32_t(now));
                    if (int32_t(*deadline - uint32_t(now)) <= 0) return false;
                    if (due <= waitTarget_) {
                        SetVirtualTicks(uint32_t(due));
                        return false;
                    }
                }
                SetVirtualTicks(uint32_t(waitTarget_));
                waiting_ = false;
                ++next_;
                continue;
            }
            case Op::Snapshot: {
                std::string error;
                if (!WritePng(c.text, pixels_.data(), width_, height_, width_, error)) Fail(c.line, error);
                ++next_;
                continue;
            }
            case Op::End: End();
            case Op::Tree:
            case Op::Stats:
                if (Harness* harness = CurrentHarness()) Print(c.op == Op::Tree ? harness->Tree() : harness->Stats());
                ++next_;
                continue;
            case Op::ClickId:
                ++next_;
                ClickControl(c);
                continue;
            default: {
                std::vector<Event> events = ExpandInput(c);
                ++next_;
                for (const Event& e : events) pending_.push_back(e);
                continue;
            }
            }
        }
    }

    int width_ = 0;
    int height_ = 0;
    Framebuffer pixels_;
    bool scripted_ = false;
    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;
    bool waiting_ = false;
    uint64_t waitTarget_ = 0;
    std::deque<Event> pending_;
    int watch_ = -1;  // the epoll set of Sleep
    bool watchFailed_ = false;
};

}  // namespace

std::unique_ptr<Driver> CreateHeadlessDriver() { return std::make_unique<HeadlessDriver>(); }

// Never taken unasked: without a display, and without UHR_HOST or a
// script, the start-up says there is no display instead of running unseen.
const DriverBootstrap kHeadlessBootstrap = {"headless", "no display: a framebuffer in memory",
                                            [](const Settings&) { return false; }, CreateHeadlessDriver};

bool OpenHeadlessWithScript(Driver& driver, const Settings& settings, const std::string& script,
                            std::string& error) {
    auto* headless = dynamic_cast<HeadlessDriver*>(&driver);
    return headless && headless->OpenWithScript(settings, script, error);
}

}  // namespace host
