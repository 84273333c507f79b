// The core on a host: the screen, the desktop window beneath all others, the
// system's window classes.
#include "core.h"
#include "gdi/display.h"

namespace user {

namespace {

// One session at a time. EndSession clears only the driver, so the size and the registration flag
// carry over until the next StartSession.
struct Session {
    host::Driver* driver = nullptr;
    int width = 640;
    int height = 480;
    bool systemClassesRegistered = false;
};

Session& State() {
    static Session session;
    return session;
}

constexpr char kDesktopClass[] = "#32769";

LRESULT CALLBACK DesktopProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

// Looks the class up before registering it, so a later session reuses the one it finds. The result
// is whatever the second lookup gives.
WindowClass* DesktopClass() {
    if (WindowClass* c = FindClass(kDesktopClass, 0)) return c;
    WNDCLASS wc{};
    wc.lpfnWndProc = DesktopProc;
    // A system colour index plus one stands in for a brush handle, so that index 0 is not taken
    // for no brush.
    wc.hbrBackground = HBRUSH(COLOR_BACKGROUND + 1);
    wc.lpszClassName = kDesktopClass;
    RegisterClass(&wc);
    return FindClass(kDesktopClass, 0);
}

// GDI's screen is the driver's framebuffer, wherever it is now.
void AttachDriverScreen() {
    // Runs at session start and again as the screen-moved handler. It refreshes GDI's surface
    // only; the width and height kept in the session stay as StartSession set them.
    host::Driver* driver = State().driver;
    if (!driver) return;
    gdi::Surface screen;
    screen.pixels = driver->Pixels();
    screen.width = driver->Width();
    screen.height = driver->Height();
    screen.pitch = driver->Pitch();
    screen.accelerator = driver->ScreenAccelerator();
    gdi::AttachScreen(screen);
}

}  // namespace

int ScreenWidth() { return State().width; }
int ScreenHeight() { return State().height; }
host::Driver* Driver() { return State().driver; }

// Empty without a driver, so callers must not count on a first entry.
std::vector<RECT> Monitors() {
    std::vector<RECT> monitors;
    if (host::Driver* d = State().driver)
        for (const host::Rect& m : d->Monitors()) monitors.push_back(RECT{m.left, m.top, m.right, m.bottom});
    return monitors;
}

void StartSession(host::Driver* driver) {
    Session& s = State();
    s.driver = driver;
    host::SetCurrent(driver);
    host::SetHarness(&TheHarness());
    s.width = driver ? driver->Width() : 640;
    s.height = driver ? driver->Height() : 480;
    AttachDriverScreen();
    host::SetScreenMovedHandler(AttachDriverScreen);
    ResetInput();
    if (driver) {
        // The screen's centre is the starting point, 320,240 on a 640 by 480 screen.
        int x = s.width / 2, y = s.height / 2;
        driver->InitialPointer(x, y);
        SetCursorPosition(x, y, false);
        if (!driver->PointerKnown()) PointerNotYetSeen();
    }
    HWND desktop = CreateDesktopWindow(DesktopClass(), s.width, s.height);
    // The flag outlives EndSession, so a second session does not register these classes again.
    if (!s.systemClassesRegistered) {
        s.systemClassesRegistered = true;
        RegisterSystemClasses();
    }
    // The desktop shows at once, so the screen is never undefined.
    if (Window* d = Find(desktop)) InvalidateWindowTree(*d, false);
    UpdateWindow(desktop);
}

// Windows go first, while Driver() still answers. The moved handler is removed before the empty
// surface goes in, so it cannot attach the old framebuffer again. The driver is not deleted here.
void EndSession() {
    DestroyAllWindows();
    ReleaseAllDCs();
    ResetTimers();
    ResetHooks();
    ResetQueue();
    ResetFocus();
    ResetInput();
    host::SetScreenMovedHandler(nullptr);
    gdi::AttachScreen(gdi::Surface{});
    host::SetHarness(nullptr);
    host::SetCurrent(nullptr);
    State().driver = nullptr;
}

}  // namespace user
