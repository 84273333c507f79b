// A screen for dialog tests: the USER core on a driver of our own that
// plays input in the host's script language on virtual time, so a modal
// loop can be driven from the test like a person would.  When the input
// runs out while a loop still waits, the test fails and the loop is ended
// with WM_QUIT.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/host/clock.h"
#include "platform/host/driver.h"
#include "platform/host/headless/script.h"
#include "platform/kernel/resources.h"
#include "platform/user/user_internal.h"
#include "win16.h"

namespace dlgtest {

class ScriptedDriver final : public host::Driver {
public:
    ScriptedDriver(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * height, 0) {}

    // More input, in the script language (`key tab`, `type abc`, `wait 100`).
    void Feed(const std::string& script) {
        std::vector<host::ScriptCommand> more;
        std::string error;
        if (!host::ParseScript(script, more, error)) {
            ADD_FAILURE() << error;
            return;
        }
        commands_.insert(commands_.end(), more.begin(), more.end());
    }
    bool RanOut() const { return ranOut_; }

    const char* Name() const override { return "test"; }
    bool Open(const host::Settings&, std::string&) override { return true; }
    void Close() override {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    uint32_t* Pixels() override { return pixels_.data(); }
    int Pitch() const override { return width_; }
    void Present(const std::vector<host::Rect>&) override {}
    bool PollEvent(host::Event& event) override {
        if (pending_.empty()) return false;
        event = pending_.front();
        pending_.pop_front();
        return true;
    }
    void WarpPointer(int, int) override {}
    void ShowPointer(bool) override {}
    // The monitors the screen spans (none given: the whole screen).
    std::vector<host::Rect> monitors;
    std::vector<host::Rect> Monitors() override {
        return monitors.empty() ? host::Driver::Monitors() : monitors;
    }

    bool WaitEvent(std::optional<uint32_t> deadline, host::Event& event) override {
        for (;;) {
            if (PollEvent(event)) return true;
            if (next_ >= commands_.size()) {
                ranOut_ = true;
                PostQuitMessage(0);
                return false;
            }
            const host::ScriptCommand& c = commands_[next_];
            if (c.op == host::ScriptCommand::Op::Wait) {
                if (!waiting_) {
                    waiting_ = true;
                    target_ = host::Ticks() + uint32_t(c.number);
                }
                if (deadline && int32_t(*deadline - target_) < 0) {
                    if (int32_t(*deadline - host::Ticks()) > 0) host::SetVirtualTicks(*deadline);
                    return false;   // a timer falls due first
                }
                host::SetVirtualTicks(target_);
                waiting_ = false;
                ++next_;
                continue;
            }
            ++next_;
            for (const host::Event& e : host::ExpandInput(c)) pending_.push_back(e);
        }
    }

private:
    int width_, height_;
    std::vector<uint32_t> pixels_;
    std::vector<host::ScriptCommand> commands_;
    size_t next_ = 0;
    bool waiting_ = false;
    uint32_t target_ = 0;
    bool ranOut_ = false;
    std::deque<host::Event> pending_;
};

inline ScriptedDriver* g_driver = nullptr;

// More input for the running test, also from inside a dialog procedure.
inline void Input(const std::string& script) { g_driver->Feed(script); }

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::UseVirtualTime();
        driver_ = std::make_unique<ScriptedDriver>(640, 480);
        g_driver = driver_.get();
        user::StartSession(driver_.get());
    }
    void TearDown() override {
        user::EndSession();
        g_driver = nullptr;
        driver_.reset();
    }
    void Input(const std::string& script) { driver_->Feed(script); }
    bool RanOut() const { return driver_->RanOut(); }
    uint32_t Pixel(int x, int y) const { return driver_->Pixels()[y * driver_->Pitch() + x]; }

    static HINSTANCE Program() { return kernel::ProgramInstance(); }

    std::unique_ptr<ScriptedDriver> driver_;
};

// A window rectangle in the client coordinates of the dialog.
inline RECT RectInDialog(HWND dialog, HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    OffsetRect(&r, -origin.x, -origin.y);
    return r;
}

inline std::string ClassOf(HWND window) {
    char name[64];
    GetClassName(window, name, sizeof name);
    return name;
}

}  // namespace dlgtest
