// The events a driver delivers to the platform: keys, the pointer, the
// desktop's focus and close, a window's place, and the request to end.
#pragma once

#include <cstdint>

namespace host {

enum class EventKind {
    KeyDown,       // vk, scan, extended, ch
    KeyUp,         // vk, scan, extended
    MouseMove,     // x, y
    ButtonDown,    // button
    ButtonUp,      // button
    AppActivated,  // the desktop gave our window the focus
    AppDeactivated,
    CloseRequest,  // the window manager asks us to close
    TopLevelPlaced,  // window, x, y: a top-level window to lie there on the screen (the driver places it)
    EndRequest,    // a signal (SIGTERM, SIGINT, SIGHUP) asks the program to end
};

enum class Button { Left, Right, Middle };

struct Event {
    EventKind kind = EventKind::KeyDown;
    int vk = 0;             // virtual key
    int scan = 0;           // the PC scan code of the key
    bool extended = false;  // an extended key (arrows, Home, End, Delete...)
    char32_t ch = 0;        // the character the key types (Unicode), 0: from the key
    int x = 0, y = 0;       // screen pixels
    Button button = Button::Left;
    uint32_t window = 0;    // CloseRequest, TopLevelPlaced: the top-level window it is for; 0: the active one
};

}  // namespace host
