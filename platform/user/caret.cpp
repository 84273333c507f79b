// The caret: one for the system, owned by the window with the focus,
// blinking by inverting its rectangle on a timer of that window.
#include "win16.h"

namespace {

constexpr UINT kCaretTimer = 0xFFF0;   // a timer id programs do not use

struct Caret {
    HWND owner = 0;
    int width = 0;
    int height = 0;
    POINT pos{0, 0};
    int hideCount = 0;   // shown when 0; a new caret starts hidden
    bool drawn = false;  // its rectangle is inverted on the screen now
};

Caret g_caret;
UINT g_blinkTime = 530;

void Invert() {
    if (!g_caret.owner || !IsWindow(g_caret.owner)) return;
    HDC dc = GetDC(g_caret.owner);
    if (!dc) return;
    RECT r{g_caret.pos.x, g_caret.pos.y, g_caret.pos.x + g_caret.width, g_caret.pos.y + g_caret.height};
    InvertRect(dc, &r);
    ReleaseDC(g_caret.owner, dc);
    g_caret.drawn = !g_caret.drawn;
}

void Erase() {
    if (g_caret.drawn) Invert();
}

void CALLBACK Blink(HWND, UINT, UINT, DWORD) {
    if (g_caret.owner && !IsWindow(g_caret.owner)) {
        g_caret = Caret{};
        return;
    }
    if (g_caret.hideCount == 0) Invert();
}

void RestartBlink() {
    if (g_caret.owner) SetTimer(g_caret.owner, kCaretTimer, g_blinkTime, Blink);
}

bool Owns(HWND window) { return g_caret.owner && (!window || window == g_caret.owner); }

}  // namespace

void CreateCaret(HWND window, HBITMAP bitmap, int width, int height) {
    (void)bitmap;
    DestroyCaret();
    if (!window || !IsWindow(window)) return;
    g_caret.owner = window;
    g_caret.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
    g_caret.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
    g_caret.hideCount = 1;
    RestartBlink();
}

void DestroyCaret(void) {
    if (!g_caret.owner) return;
    Erase();
    if (IsWindow(g_caret.owner)) KillTimer(g_caret.owner, kCaretTimer);
    g_caret = Caret{};
}

void HideCaret(HWND window) {
    if (!Owns(window)) return;
    if (g_caret.hideCount++ == 0) Erase();
}

void ShowCaret(HWND window) {
    if (!Owns(window) || g_caret.hideCount == 0) return;
    if (--g_caret.hideCount == 0) {
        // Shown at once, then blinking from here.
        if (!g_caret.drawn) Invert();
        RestartBlink();
    }
}

void SetCaretPos(int x, int y) {
    if (!g_caret.owner) return;
    bool wasDrawn = g_caret.drawn;
    Erase();
    g_caret.pos = POINT{x, y};
    if (wasDrawn) Invert();
}

void GetCaretPos(LPPOINT point) {
    if (point) *point = g_caret.pos;
}

void SetCaretBlinkTime(UINT milliseconds) {
    if (milliseconds == 0) return;
    g_blinkTime = milliseconds;
    RestartBlink();
}

UINT GetCaretBlinkTime(void) { return g_blinkTime; }
