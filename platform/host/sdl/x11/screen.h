// Whether a window manager looks after the X display the environment names,
// and the screen's size and shape before SDL's video starts, asked on a
// connection of our own.
#pragma once

#include <vector>

#include "rect.h"

struct _XDisplay;  // Xlib's Display

namespace host::sdl::x11 {

// True when a window manager runs on the X display of DISPLAY (it owns the
// screen's WM_Sn selection, or the root window names a live EWMH
// supporting window), and when that cannot be told.  Without one, asking
// for full screen goes unanswered and SDL waits for the answer until its
// timeout; a window made at the display's size already covers it.
bool WindowManagerRuns();

// What the sdl host needs to know of the X display of DISPLAY before SDL's
// video has started, so that the program can start at the screen's size
// while SDL's video starts.
struct ScreenFacts {
    int width = 0;             // the screen's size in pixels
    int height = 0;
    bool oneMonitor = false;   // one monitor shows all of the screen (RandR says so)
    std::vector<Rect> monitors; // as ScreenMonitors()
    bool windowManager = true; // as WindowManagerRuns()
    // The server is Xwayland: a Wayland compositor manages its windows, and
    // gives the keyboard only to a window it manages.
    bool xwayland = false;
    bool pointerKnown = false; // the pointer is on this screen, at:
    int pointerX = 0;
    int pointerY = 0;
    // The connection that asked, left open (CloseScreenConnection).  On a
    // server without other clients closing it resets the server, which
    // then keeps the next client (SDL's) waiting for about 50 ms.
    ::_XDisplay* connection = nullptr;
};
// Asks on a connection of our own; false when the display cannot be opened.
// Nothing else uses the connection: it may stay open while another thread
// opens connections of its own.
[[nodiscard]] bool ReadScreen(ScreenFacts& facts);
void CloseScreenConnection(ScreenFacts& facts);

// Whether RandR lists no monitor on the default screen of DISPLAY: every
// output is switched off (the screen is still there).  False when the
// display cannot be opened or RandR cannot tell.
bool NoMonitorShows();

// The monitors of the default screen of DISPLAY, the primary one first:
// RandR's monitors, else the whole screen.  Empty when the display cannot
// be opened.
std::vector<Rect> ScreenMonitors();

}  // namespace host::sdl::x11
