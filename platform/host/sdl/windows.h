// The ways the sdl driver shows the platform's screen on the display, one
// class each behind one interface; the driver holds one of them for a run
// and asks it wherever the way makes a difference.
//
//   WholeScreen      one window showing the whole screen: the saver, full
//                    screen or in a window of UHR_SCREEN (whole_screen.cpp)
//   TopLevelWindows  a window of the person's desktop for each of the
//                    platform's top-level windows: configure mode (top_levels.cpp)
//   ForeignWindow    another program's window: display-program mode (foreign.cpp)
#pragma once

#include <SDL.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sdl_driver.h"
#include "x11/screen.h"

namespace host::sdl {

namespace x11 {
class ForeignWatch;
class Hold;
}

class ScreenWindows {
public:
    explicit ScreenWindows(SdlDriver& driver) : driver_(driver) {}
    virtual ~ScreenWindows() = default;
    ScreenWindows(const ScreenWindows&) = delete;
    ScreenWindows& operator=(const ScreenWindows&) = delete;

    // The way the start-up's settings ask for.
    static std::unique_ptr<ScreenWindows> For(SdlDriver& driver, const Settings& settings);

    // Opens SDL's video and the windows, and the framebuffer in them.
    [[nodiscard]] virtual bool Open(const Settings& settings, std::string& error) = 0;
    // Before the driver destroys the views' windows and ends SDL's video.
    virtual void Closing() {}
    // Whether SDL's video is this run's to end.
    virtual bool StartedVideo() const = 0;

    // Whether the windows are there: the wait for events (`wait`) waits
    // until they are, a poll does not.
    virtual bool Ready(bool wait) {
        (void)wait;
        return true;
    }
    // While true the windows are still being made: nothing is presented.
    virtual bool Starting() const { return false; }

    // What the way watches besides SDL's events, at every wait for events
    // (`waiting`) and poll; and how long a wait may last at most before it
    // looks again (ms; -1: no limit).
    virtual void Watch(bool waiting) { (void)waiting; }
    virtual int WaitAtMost() const { return -1; }
    // A connection of the way's own that the wait for events watches too
    // (readable: SdlDriver::WatchReady); -1 for none.
    virtual int WatchFd() const { return -1; }

    // Whether the program takes the display's input (keys, buttons, the
    // pointer, the window manager's close) through these windows.
    virtual bool TakesInput() const { return true; }
    // A window of ours changed (focus, map state, exposure).
    virtual void WindowChanged() {}
    // A window of ours gained or lost the desktop's focus: whether the
    // program hears of it.
    virtual bool FocusChanged(bool gained) {
        (void)gained;
        return true;
    }
    // Whether the focus left all of our windows since the last look (the
    // program then hears of it), looked at once the event queue is empty.
    virtual bool FocusLeft() { return false; }

    // The real pointer, in screen pixels.
    virtual void Warp(int x, int y) = 0;
    virtual void ShowPointer(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }
    virtual void InitialPointer(int& x, int& y) = 0;
    // The point (in the display's pixels) of a pointer event that names no
    // window of ours.
    virtual void PointerElsewhere(int& x, int& y) const {
        (void)x;
        (void)y;
    }

    // The platform's top-level windows changed (Driver::ArrangeTopLevels).
    virtual void Arrange(const std::vector<Driver::TopLevel>& topFirst) { (void)topFirst; }
    // Whether one window shows the whole screen, so that GDI may draw
    // straight into its surface (when it has the screen's size and format).
    virtual bool ShowsWholeScreen() const { return true; }
    // Whether the display may compose the screen from pictures it keeps.
    virtual bool MayCompose() const { return false; }
    virtual bool WantsRestart() const { return false; }
    // The monitors the display shows the screen on, in the display's pixels,
    // the primary one first; empty: the whole screen.
    virtual std::vector<Rect> Monitors() const { return {}; }

protected:
    SdlDriver& driver_;
};

// Several windows of ours: the focus going from one to another is no change
// for the program, only a loss that no window of ours takes up, looked at
// once the event queue is empty.
class FocusAcrossWindows {
public:
    // One of our windows gained or lost the focus: whether the program hears of it now.
    bool Changed(bool gained) {
        check_ = !gained;
        if (!gained || active_) return false;
        active_ = true;
        return true;
    }
    // Whether the focus left all of our windows since the last look.
    bool Left() {
        if (!check_) return false;
        check_ = false;
        if (!active_ || SDL_GetKeyboardFocus()) return false;
        active_ = false;
        return true;
    }

private:
    bool active_ = false;  // one of our windows has the focus
    bool check_ = false;   // one lost it; is another about to take it?
};

// One window of the whole screen.  On an X display the screen's size comes
// from a connection of our own (x11/screen.h), and SDL's video and the
// window are made on a thread while the program starts and waits for its
// first timer; the main thread takes them over at the program's first wait
// for input, or at a poll once they are there.  Until then the main thread
// makes no SDL call: presents, the pointer's shape and warps are kept for
// the window.  A protected saver holds the display (x11::Hold).  On
// Xwayland with several outputs it is one window an output (the keyboard's
// managed one, and override-redirect ones), each showing its part.
class WholeScreen final : public ScreenWindows {
public:
    explicit WholeScreen(SdlDriver& driver);
    ~WholeScreen() override;

    bool Open(const Settings& settings, std::string& error) override;
    void Closing() override;
    // SDL would wait for ever for a window another client destroyed to be
    // unmapped: with one, the process ends with SDL's video as it is.
    bool StartedVideo() const override { return !windowLost_ && (window_ || videoOk_); }
    bool Ready(bool wait) override;
    bool Starting() const override { return behind_; }
    void Watch(bool waiting) override;
    int WaitAtMost() const override { return hold_ ? 100 : -1; }
    // A protected saver takes no input while another client holds the
    // keyboard (a prompt would open whose keys all went elsewhere), and the
    // focus does not matter to it: it holds the keyboard whoever has it.
    bool TakesInput() const override;
    bool FocusChanged(bool gained) override;
    bool FocusLeft() override;
    void WindowChanged() override;
    void Warp(int x, int y) override;
    void ShowPointer(bool visible) override;
    void InitialPointer(int& x, int& y) override;
    bool MayCompose() const override { return true; }
    std::vector<Rect> Monitors() const override { return monitors_; }

private:
    bool StartBehind(const Settings& settings);
    // A window of the whole screen again in place of one another client
    // destroyed; GDI's pixels go over into it.
    void ReplaceWindow();
    void StartVideo();  // on the thread
    void Show(SDL_Window* window);
    // The window's own: full screen, or (where nobody would answer that
    // request) a window of the display's size.
    Uint32 FullScreenFlag(const Settings& settings, int displayWidth, int displayHeight, bool manager) const;
    void StartHolding();
    // Until the pointer's first position on the window has come (Xwayland).
    void AwaitPointer();
    // Xwayland with several outputs: a managed full-screen window covers one
    // output, so each output gets one, showing its part of the screen.
    [[nodiscard]] bool OpenOnEveryOutput(std::string& error);

    SDL_Window* window_ = nullptr;
    bool xwayland_ = false;
    bool holdAsked_ = false;
    std::unique_ptr<x11::Hold> hold_;
    // SDL's video starting behind the program.
    bool behind_ = false;
    std::thread video_;
    std::atomic<bool> videoReady_{false};
    // Written by the thread before videoReady_, read after it ended.
    bool videoOk_ = false;
    SDL_Window* madeWindow_ = nullptr;
    std::string videoError_;  // the whole message; empty: all went well
    Settings videoSettings_;
    Uint32 windowFlags_ = 0;
    x11::ScreenFacts screen_;  // as our own connection read them
    bool cursorHidden_ = false;
    bool warped_ = false;
    bool windowLost_ = false;
    std::vector<Rect> monitors_;
    int xwaylandWidth_ = 0;  // Xwayland's screen, all outputs
    int xwaylandHeight_ = 0;
    FocusAcrossWindows focus_;
};

// Configure mode on a display: each of the platform's visible top-level
// windows is a borderless window of the person's desktop at its place on
// the screen, and nothing else of the screen shows.  The platform still
// draws every pixel of them and owns their stacking, activation and focus;
// this keeps the desktop's windows in step.
class TopLevelWindows final : public ScreenWindows {
public:
    using ScreenWindows::ScreenWindows;

    bool Open(const Settings& settings, std::string& error) override;
    bool StartedVideo() const override { return true; }
    bool FocusChanged(bool gained) override { return focus_.Changed(gained); }
    bool FocusLeft() override { return focus_.Left(); }
    void Warp(int x, int y) override;
    void InitialPointer(int& x, int& y) override;
    void PointerElsewhere(int& x, int& y) const override;
    void Arrange(const std::vector<Driver::TopLevel>& topFirst) override;
    bool ShowsWholeScreen() const override { return false; }
    std::vector<Rect> Monitors() const override { return monitors_; }

private:
    // The views of the windows that are gone removed, their windows destroyed.
    bool Forget(const std::vector<Driver::TopLevel>& topFirst);
    // A window of the desktop for a top-level window that has none yet.
    bool Make(const Driver::TopLevel& t, SdlDriver::View& view);
    // A view at the top-level window's place and size.
    void Place(const Driver::TopLevel& t, SdlDriver::View& view);
    // The views raised from the bottom up (`reorder`), and the keyboard
    // given to the platform's active window when it changed (or `refocus`).
    void Restack(const std::vector<Driver::TopLevel>& topFirst, bool reorder, bool refocus);

    std::vector<Rect> monitors_;
    FocusAcrossWindows focus_;
    uint32_t focused_ = 0;  // the platform's window the desktop's focus was given to
};

// Display-program mode: the screen is a window of another program (the
// screen-saver daemon's, its settings tool's preview, or the root window).
// SDL draws into it through its window surface; x11::ForeignWatch watches
// it for exposure and size changes.  It takes no input, grabs nothing and
// leaves the pointer alone.
class ForeignWindow final : public ScreenWindows {
public:
    explicit ForeignWindow(SdlDriver& driver);
    ~ForeignWindow() override;

    bool Open(const Settings& settings, std::string& error) override;
    bool StartedVideo() const override { return window_ != nullptr; }
    void Watch(bool waiting) override;
    int WatchFd() const override;
    bool TakesInput() const override { return false; }
    // The window is the screen pixel for pixel, as the saver's own is.
    bool MayCompose() const override { return true; }
    void Warp(int, int) override {}
    void ShowPointer(bool) override {}
    void InitialPointer(int& x, int& y) override;
    bool WantsRestart() const override { return restart_; }

private:
    std::unique_ptr<x11::ForeignWatch> watch_;
    SDL_Window* window_ = nullptr;
    bool restart_ = false;  // the window changed size: start again at the new one
};

}  // namespace host::sdl
