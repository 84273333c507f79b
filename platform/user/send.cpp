// Sending and dispatching: a window procedure called directly.
#include "core.h"

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == 0xFFFF) {
        // To every top-level window.
        user::Window* d = user::Desktop();
        if (!d) return 0;
        std::vector<HWND> tops = d->children;
        for (HWND t : tops)
            if (user::Find(t)) SendMessage(t, message, wParam, lParam);
        return 0;
    }
    user::Window* w = user::Find(window);
    if (!w || !w->proc) return 0;
    WNDPROC proc = w->proc;
    return proc(window, message, wParam, lParam);
}

LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!proc) return 0;
    return proc(window, message, wParam, lParam);
}

LRESULT DispatchMessage(const MSG* message) {
    if (!message) return 0;
    if (message->message == WM_TIMER && message->lParam) {
        // A timer with a procedure of its own calls that instead.
        TIMERPROC proc = reinterpret_cast<TIMERPROC>(message->lParam);
        proc(message->hwnd, WM_TIMER, message->wParam, GetTickCount());
        return 0;
    }
    if (!message->hwnd) return 0;
    if (message->message == WM_PAINT) {
        user::Window* w = user::Find(message->hwnd);
        if (!w) return 0;
        if (w->ncDirty) {
            // The frame first, so that the client's painting meets it finished.
            w->ncDirty = false;
            SendMessage(message->hwnd, WM_NCPAINT, 1, 0);
        }
    }
    return SendMessage(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL InSendMessage(void) { return FALSE; }
