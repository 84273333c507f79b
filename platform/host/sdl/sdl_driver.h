// The sdl driver: the screen in real windows on the user's display, through
// SDL, with what SDL does not offer done through the window system's own
// library.  One folder a window system, one file a concern, as SDL's own
// video drivers are laid out:
//
//   driver.cpp        opening and closing, the pointer, the bootstrap
//   framebuffer.cpp   the pixels GDI draws into (the window surface, or a
//                     buffer of ours) and presenting the changed rectangles
//   events.cpp        SDL's keyboard, mouse and window events as the host's events
//   keys.cpp          SDL's key codes onto the host's key table
//   windows.h         the ways of showing the screen, one class each:
//     whole_screen.cpp  one window of the whole screen (the saver)
//     top_levels.cpp    a window of the desktop for each top-level window (configure mode)
//     foreign.cpp       another program's window (display-program mode)
//   x11/              the X11 parts (x11/x11.h): the X window of an SDL window,
//                     Xlib's errors, the screen before SDL starts, the hold,
//                     the foreign window's watch, the X server's composition
#pragma once

#include <SDL.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "driver.h"
#include "keys.h"

struct _XDisplay;  // Xlib's Display

namespace host::sdl {

namespace x11 {
class XAccelerator;
}
class ScreenWindows;

class SdlDriver final : public Driver {
public:
    SdlDriver();
    ~SdlDriver() override;

    const char* Name() const override { return "sdl"; }

    // driver.cpp
    bool Open(const Settings& settings, std::string& error) override;
    void Close() override;
    void WarpPointer(int x, int y) override;
    void ShowPointer(bool visible) override;
    void InitialPointer(int& x, int& y) override;
    std::vector<Rect> Monitors() override;
    void ArrangeTopLevels(const std::vector<TopLevel>& topFirst) override;
    bool WantsRestart() const override;

    // framebuffer.cpp
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    uint32_t* Pixels() override;
    int Pitch() const override;
    void Present(const std::vector<Rect>& changed) override;
    Accelerator* ScreenAccelerator() override;

    // events.cpp
    bool WaitEvent(std::optional<uint32_t> deadline, Event& event) override;
    bool PollEvent(Event& event) override;

    // --- What the ways of showing the screen (windows.h) build on ---

    // A window of the display and the part of the screen it shows: the one
    // window of the whole screen, or one top-level window of the platform's.
    // Every pixel of the screen shows as Scale() x Scale().
    struct View {
        SDL_Window* window = nullptr;
        uint32_t id = 0;  // the platform's window; 0 for the whole screen
        Rect rect;        // in screen pixels
        bool above = false;  // the window manager keeps it above other programs' windows
        bool made = false;   // top_levels.cpp: made in this arrangement
    };
    std::vector<View>& Views() { return views_; }
    int Scale() const { return scale_; }
    const std::string& Title() const { return title_; }
    // The screen's size, and how large each of its pixels shows.
    void SetScreen(int width, int height, int scale);
    // SDL's video started and the screen's size set from the display (or
    // UHR_SCREEN); `display` is the display's own size.
    [[nodiscard]] bool OpenVideo(const Settings& settings, SDL_DisplayMode& display, std::string& error);
    // A window of the screen's size, centred, or at (left, top) when `placed`.
    SDL_Window* MakeWindow(Uint32 flags, std::string& error, bool placed = false, int left = 0, int top = 0) const;
    // Starts SDL's video on the display, also on a screen whose outputs are
    // all switched off; false with SDL's word for what failed.
    [[nodiscard]] static bool StartVideo(std::string& sdlError);
    // "DISPLAY: cannot open the display ...": SDL's video did not start.
    static std::string VideoError(const Settings& settings, const std::string& sdlError);

    // framebuffer.cpp: GDI draws into the one window's surface when it fits,
    // else into a buffer of ours.
    [[nodiscard]] bool OpenFramebuffer(std::string& error);
    // GDI draws into a buffer of ours while there is no window yet ...
    void DrawAside();
    // ... which the window is given once it is there.
    bool ShowAside();
    // GDI's pixels out of the window's surface into a buffer of ours, which
    // the next present moves into whichever window shows the screen then
    // (the window went: another client destroyed it).
    void KeepAside();
    void PresentView(View& view, const std::vector<Rect>& changed);

    // events.cpp
    void Push(const Event& e) { pending_.push_back(e); }
    // Whether the way of showing's own connection (ScreenWindows::WatchFd)
    // had something since the last ask.
    bool WatchReady() {
        const bool ready = watchReadable_;
        watchReadable_ = false;
        return ready;
    }
    // Where the program last knew the pointer, in screen pixels.
    int PointerX() const { return lastX_; }
    int PointerY() const { return lastY_; }

private:
    // driver.cpp: a thread that turns an ending signal into SDL_QUIT, so
    // that a wait for SDL's events ends at once.
    // The saver (`saver`) ends within kSaverEndsWithin ms of the signal
    // however busy the display keeps it (a tenth of a second, as a person
    // or a daemon ending it expects; its own end takes a few ms).
    void StartSignalWatch(bool saver);
    static constexpr int kSaverEndsWithin = 80;
    View* ViewOf(Uint32 sdlWindowId);
    // Screen pixels of a point in a view's window (of the pointer on the
    // desktop when the event names no window of ours).
    void ScreenPoint(const View* view, int x, int y, int& sx, int& sy) const;

    // framebuffer.cpp
    void CloseFramebuffer();
    // Whether GDI can draw into this window surface: the one window shows
    // the whole screen pixel for pixel, in the screen's format.
    bool Fits(const SDL_Surface* surface) const;
    // GDI draws into these pixels of ours from now on.
    bool OwnBuffer(std::vector<uint32_t> pixels);
    void PresentDirect(const std::vector<Rect>& changed);

    // events.cpp
    bool TakePending(Event& event);
    // The end request of a signal that came, before everything else queued.
    void EndFirst();
    // SDL's next event without waiting; the display's connection is read
    // only when it has something.
    bool NextSdlEvent(SDL_Event& e);
    // SDL's next event, waiting up to `timeout` ms (-1: no limit).
    bool WaitSdlEvent(SDL_Event& e, int timeout);
    // SDL reads the display's connection and queues what came.
    void Pump();
    // Whether to: the connection is `readable`, events may be held where a
    // poll does not see them, or the last pump is long ago.
    bool PumpDue(bool readable);
    // Waits up to `timeout` ms (0: not at all) for the display's
    // connection, an ending signal or the way of showing's own connection;
    // true when the display's connection has something to read.
    bool Look(int timeout);
    // The display's connection, to wait on; -1 where SDL does not say.
    int DisplayFd();
    void MoveTo(int x, int y);
    // A character typed by its code alone: a key-down carrying it, a key-up.
    void PushTyped(char32_t c);
    void Translate(const SDL_Event& e);
    void TranslateWindowEvent(const SDL_Event& e);
    void TranslateKey(const SDL_Event& e);

    std::unique_ptr<ScreenWindows> windows_;  // how the screen shows; null while closed
    std::vector<View> views_;
    int scale_ = 1;
    std::string title_;
    SDL_Surface* direct_ = nullptr;  // the window surface GDI draws into; null: pixels_
    std::unique_ptr<x11::XAccelerator> accelerator_;  // while direct_, on X11 (made when first asked for)
    bool acceleratorTried_ = false;
    SDL_Surface* source_ = nullptr;  // pixels_ as a surface
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
    std::deque<Event> pending_;
    bool pumped_ = false;
    uint32_t lastPump_ = 0;        // when the display's connection was last read
    uint32_t lastLook_ = 0;        // when it was last looked at (read, or polled)
    bool watchReadable_ = true;    // the way of showing's connection has something (WatchReady)
    static constexpr int kLookEvery = 25;           // ms, between polls of a program that never waits
    static constexpr int kPumpAtLeastEvery = 5000;  // ms
    static constexpr int kFdUnknown = -2;
    int displayFd_ = kFdUnknown;
    ::_XDisplay* sdlDisplay_ = nullptr;  // SDL's connection on X11, with displayFd_
    int lastX_ = -1;
    int lastY_ = -1;
};

// The changed rectangles as the display is sent them: one below another and
// nearly as wide joins it, where one request costs more than the pixels its
// bounds add.  Covers every pixel of the rectangles given.
[[nodiscard]] std::vector<Rect> Coalesce(std::vector<Rect> rects);

// The key of the host's table for an SDL key code; null for one it has no name for.
const KeyInfo* KeyOf(SDL_Keycode code);

}  // namespace host::sdl
