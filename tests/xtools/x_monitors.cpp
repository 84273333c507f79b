// Splits the X screen into RandR monitors, as a laptop with a second screen
// shows it, and keeps them while it runs:
//
//     x_monitors WxH+X+Y [WxH+X+Y ...]
//
// The first monitor is the primary one and takes the server's first output;
// the others have none.  A monitor without an output lives as long as the
// client that made it, so the program stays connected until a signal ends
// it.  It prints "ready" once the server lists the monitors.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: x_monitors WxH+X+Y [WxH+X+Y ...]\n");
        return 2;
    }
    Display* x = XOpenDisplay(nullptr);
    if (!x) {
        std::fprintf(stderr, "x_monitors: cannot open the display\n");
        return 2;
    }
    Window root = DefaultRootWindow(x);
    XRRScreenResources* resources = XRRGetScreenResources(x, root);
    for (int i = 1; i < argc; ++i) {
        int w = 0, h = 0, left = 0, top = 0;
        if (std::sscanf(argv[i], "%dx%d+%d+%d", &w, &h, &left, &top) != 4 || w <= 0 || h <= 0) {
            std::fprintf(stderr, "x_monitors: \"%s\" is not WxH+X+Y\n", argv[i]);
            return 2;
        }
        XRRMonitorInfo m = {};
        std::string name = "UHR-" + std::to_string(i - 1);
        m.name = XInternAtom(x, name.c_str(), False);
        m.primary = i == 1;
        m.automatic = False;
        m.x = left;
        m.y = top;
        m.width = w;
        m.height = h;
        m.mwidth = w / 4;
        m.mheight = h / 4;
        RROutput output = 0;
        if (i == 1 && resources && resources->noutput > 0) {
            output = resources->outputs[0];
            m.noutput = 1;
            m.outputs = &output;
        }
        XRRSetMonitor(x, root, &m);
    }
    if (resources) XRRFreeScreenResources(resources);
    XSync(x, False);
    int count = 0;
    XRRMonitorInfo* listed = XRRGetMonitors(x, root, False, &count);
    if (listed) XRRFreeMonitors(listed);
    if (count != argc - 1) {
        std::fprintf(stderr, "x_monitors: the server lists %d monitors, not %d\n", count, argc - 1);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) pause();
}
