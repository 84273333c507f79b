// The sdl driver: the screen in a real window on the user's display.
//
//   window.cpp       opening the display and the window, the pointer, the bootstrap
//   framebuffer.cpp  the pixels GDI draws into (the window surface, or a buffer
//                    of ours) and presenting the changed rectangles
//   events.cpp       SDL's keyboard, mouse and window events as the host's events
//   keys.cpp         SDL's key codes onto the host's key table
//   foreign.cpp      display-program mode: drawing into another program's window
//   hold.cpp         a protected saver's hold on the keyboard, the pointer and the top
//   native.cpp       configure mode: each top-level window a window of the desktop
//   accel.cpp        the X server composing the saver's square from pictures it keeps
#pragma once

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host.h"
#include "wm.h"

namespace host::sdl {

// accel.cpp: the X server composes squares of the window from pixmaps of
// ours (the background, the sprite and its mask, each sent once), so that
// the pixels of an animation step cross neither our memory nor the
// connection.  Made only for a window of the screen's size and format.
class XAccelerator final : public Accelerator {
public:
    // Null when the window or the server does not fit (then nothing is left).
    static std::unique_ptr<XAccelerator> Open(struct _XDisplay* x11, unsigned long window, int width, int height);
    ~XAccelerator() override;
    XAccelerator(const XAccelerator&) = delete;
    XAccelerator& operator=(const XAccelerator&) = delete;

    bool SetSprite(const uint32_t* pixels, int width, int height, int pitch, uint32_t key,
                   const uint32_t* previous) override;
    bool SetBackground(const uint32_t* pixels, int width, int height, int pitch) override;
    bool Show(const Showing& showing, const Showing* previous) override;

    // Whether the window may show, in one of these rectangles, pixels the
    // framebuffer does not hold yet (host::ReadingScreen, before it is read).
    bool Owes(const std::vector<Rect>& rects) const;
    // After host::ReadingScreen: the framebuffer holds what the window shows.
    void Settled() { owed_ = Rect{}; }
    bool Broken() const { return broken_; }

private:
    XAccelerator(struct _XDisplay* x11, unsigned long window) : x11_(x11), window_(window) {}
    // Pixels of ours as an image of the window's depth, sent into `drawable`:
    // all of them, or only the rectangle (x, y, w, h) of them.
    void Put(unsigned long drawable, const uint32_t* pixels, int width, int height, int pitch);
    void Put(unsigned long drawable, const uint32_t* pixels, int width, int height, int pitch, int x, int y, int w,
             int h);
    // Rows [top, bottom) of the masks in maskBits_ sent to their pixmaps.
    bool PutMasks(int top, int bottom);
    // The masks' bits of row y of `pixels` into maskBits_; true when they changed.
    bool MaskRow(const uint32_t* row, int y, uint32_t key);
    // A pixmap of this size and depth in `pixmap` (made anew when the size changed).
    void Ready(unsigned long& pixmap, int& width, int& height, int w, int h, unsigned depth);
    bool Fail();
    void Owe(const Rect& r) {
        if (owed_.left >= owed_.right) {
            owed_ = r;
        } else {
            owed_ = Rect{std::min(owed_.left, r.left), std::min(owed_.top, r.top), std::max(owed_.right, r.right),
                         std::max(owed_.bottom, r.bottom)};
        }
    }
    // Where the background must be drawn when the sprite moves by (dx, dy)
    // over what it showed: its key pixels (and the pixels around it) where
    // it had its own pixels before.  Rectangles in the sprite's coordinates.
    const std::vector<int16_t>& Uncovered(int dx, int dy);

    struct _XDisplay* x11_;
    unsigned long window_;
    void* visual_ = nullptr;
    struct _XGC* plain_ = nullptr;  // copies as they are
    struct _XGC* face_ = nullptr;   // clipped to the sprite's own pixels
    struct _XGC* key_ = nullptr;    // clipped to the sprite's key pixels
    struct _XGC* bits_ = nullptr;   // writes the masks
    struct _XGC* tile_ = nullptr;   // fills with the background
    unsigned long back_ = 0, sprite_ = 0, mask_ = 0, inverse_ = 0;
    int backW_ = 0, backH_ = 0, spriteW_ = 0, spriteH_ = 0, maskW_ = 0, maskH_ = 0, inverseW_ = 0, inverseH_ = 0;
    std::vector<uint8_t> maskBits_;  // the sprite's masks, a bit a pixel: its own pixels, then its key's
    int maskBytes_ = 0;              // a row of a mask
    uint32_t spriteKey_ = 0;         // the sprite's key
    std::vector<uint8_t> freshBits_;  // scratch: the masks of a sprite given
    std::vector<int16_t> uncovered_;  // Uncovered(): x, y, width, height, for the step below
    int uncoveredDx_ = 0, uncoveredDy_ = 0;
    bool uncoveredKnown_ = false;
    Rect last_{};
    Rect owed_{};  // holds every square shown since the last Settled(): what GDI may owe
    bool shown_ = false;
    bool lastWithSprite_ = false;  // the last showing was of this sprite
    bool broken_ = false;
};

class SdlDriver final : public Driver {
public:
    ~SdlDriver() override { Close(); }

    const char* Name() const override { return "sdl"; }

    // window.cpp
    bool Open(const Settings& settings, std::string& error) override;
    void Close() override;
    void WarpPointer(int x, int y) override;
    void ShowPointer(bool visible) override;
    void InitialPointer(int& x, int& y) override;
    std::vector<Rect> Monitors() override;

    // framebuffer.cpp
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    uint32_t* Pixels() override;
    int Pitch() const override;
    void Present(const std::vector<Rect>& changed) override;

    // events.cpp
    bool WaitEvent(std::optional<uint32_t> deadline, Event& event) override;
    bool PollEvent(Event& event) override;
    bool WantsRestart() const override { return restart_; }

    // native.cpp
    void ArrangeTopLevels(const std::vector<TopLevel>& topFirst) override;

    // accel.cpp
    Accelerator* ScreenAccelerator() override;

private:
    // foreign.cpp: the window XSCREENSAVER_WINDOW or -window-id names (or the
    // root window), watched on a connection of our own for exposure and
    // size changes; SDL draws into it.
    bool OpenForeign(const Settings& settings, std::string& error);
    void CloseForeign();
    void WatchForeign();
    // hold.cpp: the keyboard and pointer grabs and the place on top, taken
    // at the start and taken again whenever they were lost.
    void StartHolding();
    void KeepHolding();
    // A window of the whole screen again in place of one another client
    // destroyed; GDI's pixels go over into it.
    void ReplaceWindow();
    // The keyboard to the saver's window, which no window manager focuses.
    void TakeFocus();

    // window.cpp: a thread that turns an ending signal into SDL_QUIT, so
    // that a wait for SDL's events ends at once.
    void StartSignalWatch();
    // window.cpp: the saver's full-screen window on X11.  The screen's size
    // comes from a connection of our own (wm.h); SDL's video and the window
    // are made on a thread (StartVideo) while the program starts and waits
    // for its first timer; the main thread takes them over at the program's
    // first wait for input, or at a poll once they are there.  Until then
    // the main thread makes no SDL call: presents, the pointer's shape and
    // warps are kept for the window.
    bool StartVideoBehind(const Settings& settings);
    void StartVideo();
    // True once the window is there (at once when it was made in Open);
    // false, without waiting, while the video still starts.  A failure ends
    // the run (RunEnd, status 2) with the message an Open would give.
    bool FinishOpen(bool wait);
    // At the display's centre, or at (left, top) when `placed`.
    SDL_Window* MakeWindow(Uint32 flags, std::string& error, bool placed = false, int left = 0, int top = 0) const;
    void ShowWholeScreen(SDL_Window* window);  // the one window of the whole screen
    Uint32 FullScreenFlag(const Settings& settings, int displayWidth, int displayHeight, bool manager) const;
    static std::string VideoError(const Settings& settings, const std::string& sdlError);

    // A window of the display and the part of the screen it shows: the one
    // window of the whole screen, or one top-level window of the platform's
    // (native.cpp).  Every pixel of the screen shows as scale_ x scale_.
    struct View {
        SDL_Window* window = nullptr;
        uint32_t id = 0;  // the platform's window; 0 for the whole screen
        Rect rect;        // in screen pixels
    };
    View* ViewOf(Uint32 sdlWindowId);
    // Screen pixels of a point in a view's window (of the pointer on the
    // desktop when the event names no window of ours).
    void ScreenPoint(const View* view, int x, int y, int& sx, int& sy) const;

    // framebuffer.cpp: GDI's pixels, straight in the one window's surface
    // when it fits (direct_), else in a buffer of our own copied into the
    // window surfaces on Present.
    bool OpenFramebuffer(std::string& error);
    void CloseFramebuffer();
    // Whether GDI can draw into this window surface: the one window shows
    // the whole screen pixel for pixel, in the screen's format.
    bool Fits(const SDL_Surface* surface) const;
    // GDI draws into these pixels of ours from now on.
    bool OwnBuffer(std::vector<uint32_t> pixels);
    void PresentView(View& view, const std::vector<Rect>& changed);
    void PresentDirect(const std::vector<Rect>& changed);

    // events.cpp
    bool TakePending(Event& event);
    // SDL's next event without waiting; the display's connection is read
    // at most once a millisecond.
    bool NextSdlEvent(SDL_Event& e);
    // SDL's next event, waiting up to `timeout` ms (-1: no limit).
    bool WaitSdlEvent(SDL_Event& e, int timeout);
    // SDL's connection to the X server; -1 on any other display.
    int DisplayFd();
    void Push(const Event& e) { pending_.push_back(e); }
    void MoveTo(int x, int y);
    // A character typed by its code alone: a key-down carrying it, a key-up.
    void PushTyped(char32_t c);
    void Translate(const SDL_Event& e);

    SDL_Window* window_ = nullptr;  // the one window, unless each top-level window has its own
    std::vector<View> views_;
    int scale_ = 1;
    bool native_ = false;          // configure mode: a window of the desktop for each top-level one
    bool appActive_ = false;       // native: one of our windows has the focus
    bool focusCheck_ = false;      // native: one lost it; is another about to take it?
    uint32_t focused_ = 0;         // native: the platform's window the desktop's focus was given to
    std::string title_;
    SDL_Surface* direct_ = nullptr;  // the window surface GDI draws into; null: pixels_
    std::unique_ptr<XAccelerator> accelerator_;  // while direct_, on X11 (made when first asked for)
    bool acceleratorTried_ = false;
    SDL_Surface* source_ = nullptr;  // pixels_ as a surface
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
    std::deque<Event> pending_;
    bool pumped_ = false;
    uint32_t lastPump_ = 0;        // when the display's connection was last read
    static constexpr int kFdUnknown = -2;
    int displayFd_ = kFdUnknown;
    int lastX_ = -1;
    int lastY_ = -1;
    bool foreign_ = false;        // display-program mode: no input, no grab, pointer left alone
    bool restart_ = false;        // the foreign window changed size: start again at the new one
    bool hold_ = false;           // a protected saver: grab, stay on top
    uint32_t nextHold_ = 0;       // when the grabs are checked next
    struct _XDisplay* sdlX11_ = nullptr;  // SDL's own connection, for the grabs
    unsigned long sdlXWindow_ = 0;
    struct _XDisplay* x11_ = nullptr;
    unsigned long xwindow_ = 0;
    // SDL's video starting behind the program (StartVideoBehind).
    bool behind_ = false;
    std::thread video_;
    std::atomic<bool> videoReady_{false};
    // Written by the thread before videoReady_, read after it ended.
    bool videoOk_ = false;
    SDL_Window* madeWindow_ = nullptr;
    std::string videoError_;        // the whole message; empty: all went well
    Settings videoSettings_;
    Uint32 windowFlags_ = 0;
    ScreenFacts screen_;            // as our own connection read them
    bool cursorHidden_ = false;
    bool warped_ = false;
    bool holdAsked_ = false;
    bool keyboardHeld_ = false;    // hold_: the grab of the keyboard is ours
    bool heldElsewhere_ = false;   // hold_: another client's grab was said on stderr
    bool windowLost_ = false;      // another client destroyed a window of SDL's
    std::vector<Rect> monitors_;   // in screen pixels; empty: the whole screen
};

// The changed rectangles as the display is sent them: one below another and
// nearly as wide joins it, where one request costs more than the pixels its
// bounds add.  Covers every pixel of the rectangles given.
std::vector<Rect> Coalesce(std::vector<Rect> rects);

// The key of the host's table for an SDL key code; null for one it has no name for.
const KeyInfo* KeyOf(SDL_Keycode code);

}  // namespace host::sdl
