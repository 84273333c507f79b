// A host for unit tests of the platform: a framebuffer in memory, virtual
// time, and input that the test hands in.
//
//     test::FakeHost host(320, 240);     // starts a session on it (virtual time at 0, 12:00:00)
//     host.Key(VK_F1);                   // queue input (delivered when the program is idle)
//     host.Pump();                       // handle everything queued (PeekMessage loop)
//     host.Advance(1000);                // 1000 ms pass; every timer that falls due fires
//     host.pixels / host.At(x, y)        // the screen, 0x00RRGGBB
//     ~FakeHost                          // ends the session: every window, timer and hook gone
//
// A GetMessage loop that waits with nothing queued and no timer calls
// `onIdle`; with none set the test fails (it would wait for ever).
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "platform/host/clock.h"
#include "platform/host/driver.h"
#include "platform/user/user_internal.h"
#include "win16.h"

namespace test {

class FakeHost final : public host::Driver {
public:
    // `pointerKnown` false: a display that has shown no pointer yet.
    FakeHost(int width = 640, int height = 480, bool pointerKnown = true)
        : width_(width), height_(height), pointerKnown_(pointerKnown) {
        pixels.assign(size_t(width) * size_t(height), 0);
        host::UseVirtualTime();
        // Noon, whenever the test runs: the face's hands never depend on the
        // machine's clock (a test wanting another time sets its own).
        host::SetStartTime(12 * 3600);
        user::StartSession(this);
    }
    ~FakeHost() override { user::EndSession(); }

    const char* Name() const override { return "fake"; }
    bool Open(const host::Settings&, std::string&) override { return true; }
    void Close() override {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    uint32_t* Pixels() override { return pixels.data(); }
    int Pitch() const override { return width_; }
    void Present(const std::vector<host::Rect>& rects) override {
        for (const host::Rect& r : rects) presented.push_back(r);
    }

    bool WaitEvent(std::optional<uint32_t> deadline, host::Event& event) override {
        if (PollEvent(event)) return true;
        if (deadline) {
            if (int32_t(*deadline - host::Ticks()) > 0) host::SetVirtualTicks(*deadline);
            return false;
        }
        if (onIdle) {
            onIdle();
            if (PollEvent(event)) return true;
            return false;
        }
        ADD_FAILURE() << "the program waits for input that never comes";
        PostQuitMessage(99);
        return false;
    }
    bool PollEvent(host::Event& event) override {
        if (events.empty()) return false;
        event = events.front();
        events.pop_front();
        return true;
    }
    void WarpPointer(int x, int y) override { warps.push_back(POINT{x, y}); }
    void ShowPointer(bool visible) override { pointerVisible = visible; }
    bool PointerKnown() override { return pointerKnown_; }

    // ---- Input as a person gives it ----
    void Move(int x, int y) {
        host::Event e;
        e.kind = host::EventKind::MouseMove;
        e.x = x;
        e.y = y;
        events.push_back(e);
    }
    void Button(bool down, host::Button b = host::Button::Left) {
        host::Event e;
        e.kind = down ? host::EventKind::ButtonDown : host::EventKind::ButtonUp;
        e.button = b;
        events.push_back(e);
    }
    void Click(int x, int y) {
        Move(x, y);
        Button(true);
        Button(false);
    }
    void KeyEvent(bool down, int vk, int scan = 0, char32_t ch = 0) {
        host::Event e;
        e.kind = down ? host::EventKind::KeyDown : host::EventKind::KeyUp;
        e.vk = vk;
        e.scan = scan;
        e.ch = ch;
        events.push_back(e);
    }
    void Key(int vk, int scan = 0) {
        KeyEvent(true, vk, scan);
        KeyEvent(false, vk, scan);
    }
    void Other(host::EventKind kind) {
        host::Event e;
        e.kind = kind;
        events.push_back(e);
    }

    // Handles every message there is, as an idle program's loop would.
    void Pump() {
        MSG m;
        for (int guard = 0; guard < 100000 && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++guard) {
            if (m.message == WM_QUIT) {
                quit = true;
                quitCode = int(m.wParam);
                continue;
            }
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }

    // `ms` of virtual time pass; each timer that falls due is handled at its time.
    void Advance(uint32_t ms) {
        uint32_t target = host::Ticks() + ms;
        Pump();
        for (;;) {
            uint32_t due;
            bool timer = user_NextTimerDue(&due);
            if (timer && int32_t(due - target) <= 0) {
                if (int32_t(due - host::Ticks()) > 0) host::SetVirtualTicks(due);
                Pump();
                continue;
            }
            host::SetVirtualTicks(target);
            Pump();
            return;
        }
    }

    // A pixel of the screen; a point off the screen fails the test.
    uint32_t At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) {
            ADD_FAILURE() << "(" << x << ", " << y << ") is off the " << width_ << "x" << height_ << " screen";
            return 0xFFFFFFFFu;
        }
        return pixels[size_t(y) * size_t(width_) + size_t(x)];
    }

    std::vector<uint32_t> pixels;
    std::deque<host::Event> events;
    std::vector<host::Rect> presented;
    std::vector<POINT> warps;
    bool pointerVisible = true;
    std::function<void()> onIdle;
    bool quit = false;
    int quitCode = 0;

private:
    static bool user_NextTimerDue(uint32_t* due);
    int width_;
    int height_;
    bool pointerKnown_;
};

}  // namespace test

namespace user {
bool NextTimerDue(uint32_t* due);
}

inline bool test::FakeHost::user_NextTimerDue(uint32_t* due) { return user::NextTimerDue(due); }
