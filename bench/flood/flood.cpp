// Another client flooding a window with events it makes up, as a hostile or
// broken program would: COUNT key presses and releases (or, with
// "messages", twice COUNT client messages) sent with XSendEvent to WINDOW
// (decimal or 0x hexadecimal; "top": the root's topmost child), flushed a
// thousand at a time.  For scripts/bench-system's flood figures.
//
// Usage: uhr-flood WINDOW COUNT [keys|messages]
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

Window Topmost(Display* x) {
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    Window top = 0;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &n) && n > 0) top = children[n - 1];
    if (children) XFree(children);
    return top;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: uhr-flood WINDOW COUNT [keys|messages]\n");
        return 2;
    }
    Display* x = XOpenDisplay(nullptr);
    if (!x) {
        std::fprintf(stderr, "uhr-flood: cannot open the display\n");
        return 1;
    }
    const Window window = std::strcmp(argv[1], "top") == 0 ? Topmost(x) : std::strtoul(argv[1], nullptr, 0);
    const long count = std::strtol(argv[2], nullptr, 10);
    const bool messages = argc == 4 && std::strcmp(argv[3], "messages") == 0;
    XClientMessageEvent m = {};
    m.type = ClientMessage;
    m.display = x;
    m.window = window;
    m.message_type = XInternAtom(x, "UHR_FLOOD", False);
    m.format = 32;
    XKeyEvent k = {};
    k.display = x;
    k.window = window;
    k.root = DefaultRootWindow(x);
    k.same_screen = True;
    k.keycode = XKeysymToKeycode(x, XStringToKeysym("a"));
    for (long i = 0; i < 2 * count; i++) {
        k.type = i % 2 ? KeyRelease : KeyPress;
        // No mask: to the client that made the window.
        if (messages) XSendEvent(x, window, False, 0, reinterpret_cast<XEvent*>(&m));
        else XSendEvent(x, window, True, KeyPressMask | KeyReleaseMask, reinterpret_cast<XEvent*>(&k));
        if (i % 1000 == 999) XFlush(x);
    }
    XSync(x, False);
    XCloseDisplay(x);
    return 0;
}
