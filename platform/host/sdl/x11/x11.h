// The sdl driver's X11 parts: what SDL does not offer and Xlib does, on
// SDL's own connection (the window SDL shows) or on a connection of ours.
// Only the files of this folder include Xlib; the driver above sees SDL's
// windows and these calls, which do nothing on any other window system.
//
//   window.cpp       the X11 window of an SDL window, stacking without
//                    moving the focus, the one process-wide error handler
//                    and the scoped trap that catches errors for a while
//   screen.cpp       the screen's size, monitor and window manager, read
//                    before SDL's video starts
//   hold.cpp         a protected saver's grabs and its place on top
//   foreign.cpp      another program's window, watched for exposure and size
//   xaccelerator.cpp the X server composing the saver's square (xaccelerator.h)
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

struct _XDisplay;  // Xlib's Display

namespace host::sdl::x11 {

// An X window and the connection it is known on.
struct XWindow {
    ::_XDisplay* display = nullptr;
    unsigned long window = 0;
    explicit operator bool() const { return display && window; }
};

// The X11 window SDL shows `window` in, on SDL's own connection; empty when
// SDL's video is not X11's.
XWindow WindowOf(SDL_Window* window);
// The connection's descriptor, to wait on it; -1 for none.
int ConnectionFd(const XWindow& window);
// Whether the connection may hold events already read (with a reply, by a
// round trip of ours or SDL's) that a wait on its descriptor does not see:
// Xlib holds some, or a round trip was made since the last ask.  No
// system call.
bool MayHoldEvents(::_XDisplay* display);
// A round trip on SDL's connection was made (MayHoldEvents).
void RoundTripMade();
// A round trip on the window's connection: what the server has to say about
// the requests sent so far arrives now.
void Sync(const XWindow& window);
// Maps the window above the others and raises it, without moving the focus
// (SDL's showing and raising give it to the window).  False when `window` is
// empty: the caller asks SDL instead.
bool MapRaised(const XWindow& window);
bool Raise(const XWindow& window);
// Raises the window and gives it the keyboard: an override-redirect window,
// which no window manager focuses, takes it itself.
void TakeFocus(const XWindow& window);
// The window's place on its screen (its top left corner against the root)
// and size, as the server has them now; false when it cannot tell.
bool PlaceOf(const XWindow& window, int& x, int& y, int& width, int& height);
// Where the server has the pointer, against the window; false when it is
// not on the window's screen.
bool PointerIn(const XWindow& window, int& x, int& y);
// From now on the input events other clients send (XSendEvent: keys,
// buttons, the pointer's moves and crossings, the focus) on the window's
// connection are dropped as Xlib reads them, before they take a place in
// its queue or SDL's: a flood of them costs a look at each and no memory.
void DropSentInput(const XWindow& window);
// Gives back to the system what Xlib's queue of events grew to during a
// flood (of any events), once the queue is empty again.  A few pointer
// steps when there was none.
void GiveBackQueue(::_XDisplay* display);

// Makes an X protocol error (a request about a window another client has
// destroyed in the meantime, say) a line on stderr instead of the end of the
// program, which is what Xlib does with one by default; `quietly`, not even
// that.  Losing the connection still ends it.  Set before SDL's video starts:
// SDL keeps the handler it finds and puts it back when its video ends.
void SurviveProtocolErrors(bool quietly = false);

// While one lives, protocol errors are caught and counted instead of going
// to the handler above (or to whichever the process had).  Traps nest.
class ErrorTrap {
public:
    ErrorTrap();
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    // A round trip on `display`; true when no error was caught since the trap was set.
    [[nodiscard]] bool Synced(::_XDisplay* display);
    // The code of the last error caught; 0 for none.
    [[nodiscard]] int LastError() const { return lastError_; }
    // The handler's: an error came while this is the innermost trap.
    void Caught(int code) { lastError_ = code; }

private:
    ErrorTrap* outer_;
    void (*previous_)();  // the handler before, as any function pointer
    int lastError_ = 0;
};

// --- A protected saver's hold on the display (hold.cpp) ---

// The keyboard and pointer grabs for the window and its place above every
// other, taken at the start and taken again whenever they were lost.
class Hold {
public:
    // Null when the window is no X11 window.
    [[nodiscard]] static std::unique_ptr<Hold> Take(SDL_Window* window);
    // Looks again when it is time (every 100 ms, or at once after Soon()):
    // an unmapped window is mapped again, a lost grab taken again, a window
    // above ours put below it.  False when another client destroyed the
    // window: hold another one (Rebind).
    [[nodiscard]] bool Keep();
    // The hold may have gone (the focus or the window's map state changed).
    void Soon();
    // Holds this window from now on, in place of one that is gone.
    bool Rebind(SDL_Window* window);
    // Whether the keyboard's grab is ours (another client may hold it).
    bool KeyboardHeld() const { return keyboard_; }

private:
    explicit Hold(const XWindow& window) : window_(window) {}
    XWindow window_;
    uint32_t next_ = 0;
    bool keyboard_ = false;
    bool saidElsewhere_ = false;  // another client's grab was said on stderr
};

// --- Another program's window (foreign.cpp) ---

// The window XSCREENSAVER_WINDOW or -window-id names (or the root window),
// watched on a connection of our own for exposure and size changes, since
// the daemon's window may not let SDL select the input it asks for.
class ForeignWatch {
public:
    ~ForeignWatch();
    // Opens the connection and finds the window (0: the root window), with
    // its size.  False with one line in `error` when it cannot.
    bool Open(uint32_t window, const char* switchName, std::string& error);
    unsigned long Window() const { return window_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The connection's descriptor, and whether Xlib holds events read from
    // it already (no system call).
    int Fd() const;
    bool Holding() const;
    // What came since the last look.
    struct Seen {
        bool exposed = false;
        bool resized = false;    // to another size than Width() x Height()
        bool destroyed = false;
    };
    Seen Look();

private:
    ::_XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace host::sdl::x11
