// A program of the platform alone, for the real-display test: a full-screen
// window painted red that turns green when the key A reaches it, and ends with
// status 7 on Escape.  It prints what it got, one line each.
#include <cstdio>

#include "platform/host/drivers.h"
#include "platform/user/user_internal.h"
#include "win16.h"

namespace {

// Opens the sdl driver, starts a user session on it and runs an ordinary message loop over one
// window. This colour links the two halves of the window procedure: a key changes it and the next
// paint shows it. Escape destroys the window, and the quit code travels through the loop to become
// the exit status.
COLORREF g_colour = RGB(255, 0, 0);

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT r;
        GetClientRect(window, &r);
        HBRUSH b = CreateSolidBrush(g_colour);
        FillRect(dc, &r, b);
        DeleteObject(b);
        EndPaint(window, &ps);
        // A COLORREF keeps red in its lowest byte, so red prints as 0000FF and green as 00FF00.
        std::printf("painted %06lX\n", static_cast<unsigned long>(g_colour));
        // Output to a pipe is buffered in blocks; flushing lets a reader see each line as it
        // happens.
        std::fflush(stdout);
        return 0;
    }
    case WM_KEYDOWN:
        std::printf("key %u\n", unsigned(wParam));
        std::fflush(stdout);
        if (wParam == 'A') {
            g_colour = RGB(0, 255, 0);
            // Only asks for a new WM_PAINT; no erase is needed, as painting fills the whole client
            // area.
            InvalidateRect(window, nullptr, FALSE);
        }
        if (wParam == VK_ESCAPE) DestroyWindow(window);
        return 0;
    case WM_CHAR:
        std::printf("char %u\n", unsigned(wParam));
        std::fflush(stdout);
        return 0;
    case WM_DESTROY: PostQuitMessage(7); return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace

int main() {
    host::Settings settings;
    std::string error;
    if (!host::ReadSettings(settings, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    settings.title = "probe";
    auto driver = host::CreateDriver("sdl");
    if (!driver->Open(settings, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    user::StartSession(driver.get());
    WNDCLASS wc{};
    wc.lpfnWndProc = ProbeProc;
    wc.lpszClassName = "Probe";
    RegisterClass(&wc);
    CreateWindowEx(WS_EX_TOPMOST, "Probe", "", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                   GetSystemMetrics(SM_CYSCREEN), 0, 0, 0, nullptr);
    std::printf("screen %dx%d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    std::fflush(stdout);
    MSG m;
    // WM_QUIT makes GetMessage return 0 and leaves the 7 in m.wParam, which main returns.
    while (GetMessage(&m, 0, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    // The session was given a bare pointer to the driver, so it ends before the driver closes.
    user::EndSession();
    driver->Close();
    return int(m.wParam);
}
