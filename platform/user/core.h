// The USER core's own state: classes, windows, the queue, timers, input.
// Shared by the core's files only; the dialog manager sits on the public
// calls and user_internal.h.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "gdi/rectset.h"
#include "host/driver.h"
#include "host/harness.h"
#include "user_internal.h"
#include "win16.h"

namespace user {

// The platform's rectangle and rectangle sets (gdi/rectset.h).
using gdi::Rect;
using gdi::RectList;

// ---- Classes ----------------------------------------------------------------

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int clsExtra = 0;
    int wndExtra = 0;
    HINSTANCE instance = 0;
    HICON icon = 0;
    HCURSOR cursor = 0;
    HBRUSH background = 0;
    std::string menuName;
    std::vector<uint8_t> extra;
    int windows = 0;  // windows of this class alive
};

// The class of that name for that instance (or a global one); null if none.
WindowClass* FindClass(LPCSTR name, HINSTANCE instance);

// ---- Windows ----------------------------------------------------------------

// A window's own scroll bar: shown while the style has WS_VSCROLL or
// WS_HSCROLL.
struct ScrollBarState {
    int min = 0;
    int max = 100;
    int pos = 0;
};

struct Window {
    HWND handle = 0;
    WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = 0;                 // the desktop for top-level windows
    HWND owner = 0;
    std::vector<HWND> children;      // z-order, top first
    RECT window{};                   // screen pixels
    RECT client{};                   // screen pixels
    std::string text;
    WORD id = 0;                     // a child's id (the menu argument)
    HINSTANCE instance = 0;
    HMENU menu = 0;
    ScrollBarState scroll[2];        // SB_HORZ, SB_VERT
    std::vector<uint8_t> extra;      // cbWndExtra bytes
    intptr_t dialogProc = 0;         // the full DWL_DLGPROC pointer (see user.h)
    RectList update;                 // client pixels still to paint
    bool erase = false;              // the update wants WM_ERASEBKGND
    bool ncDirty = false;            // the frame wants WM_NCPAINT
    bool ncActive = false;           // drawn active (WM_NCACTIVATE)
    RECT normal{};                   // a maximised window's place to go back to (parent's client)
    bool destroying = false;
    bool desktop = false;
};

// Looks a handle up; null for 0, a stale handle or a dead window.
Window* Find(HWND handle);
Window* Desktop();
// Every live window (the desktop too), in no particular order.
std::vector<HWND> AllWindows();
int LiveWindowCount();  // without the desktop

// The desktop, beneath every top-level window; and the end of all windows.
HWND CreateDesktopWindow(WindowClass* cls, int width, int height);
void DestroyAllWindows();

bool IsTopLevel(const Window& w);          // a child of the desktop
Window* TopLevelOf(Window* w);             // the top-level ancestor (itself)
bool IsVisibleOnScreen(const Window& w);   // visible, and every ancestor too
bool IsDescendant(HWND ancestor, HWND window);

// Z-order of top-level windows: the topmost band first, owned windows above
// their owners.  `insertAfter` 0 puts the window at the top of its band.
void PlaceTopLevel(Window& w, HWND insertAfter);
// Whether a window (or its owner chain) is in the topmost band.
bool InTopmostBand(const Window& w);

// ---- Non-client area (nonclient.cpp) ----------------------------------------

struct Frame {
    int left = 0, top = 0, right = 0, bottom = 0;  // insets from the window rect
    bool caption = false;
    bool sysMenu = false;
    int captionHeight = 0;  // the bar, without the frame around it
    int frameWidth = 0;
    bool modal = false;
    int menuTop = 0;        // the menu bar's first row, from the window's top
    int menuHeight = 0;     // its rows and the line beneath them, 0 without one
};
Frame FrameOf(DWORD style, DWORD exStyle, bool dialogClass);
// With the menu bar and the scroll bars of the window, at that size.
Frame FrameOf(const Window& w, const RECT& window);
RECT ClientFromWindow(const Window& w, const RECT& window);
// A scroll bar in window coordinates (empty when the window has none).
RECT ScrollBarRect(const Window& w, int bar);
void PaintNonClient(Window& w);
int  HitTest(Window& w, POINT screen);

// ---- Scroll bars (scrollbar.cpp) --------------------------------------------

void PaintScrollBars(Window& w, HDC windowDC);
// A press on a scroll bar at that screen point: runs the bar until the
// button goes up (MSGF_SCROLLBAR), sending WM_VSCROLL or WM_HSCROLL.
void TrackScrollBar(HWND window, int bar, POINT screen);

// ---- Painting (paint.cpp) ---------------------------------------------------

// The part of the screen where the window (its client area, or all of it)
// shows: clipped to its ancestors, less the windows above it and, for the
// client area of a WS_CLIPCHILDREN window, less its children.
[[nodiscard]] RectList VisibleRegion(const Window& w, bool clientOnly);
// The same into `list` (emptied first), which keeps its room.
void VisibleRegionInto(const Window& w, bool clientOnly, RectList& list);
// Everything under `screen` gets painted again (windows and the desktop),
// except the subtree of `except`.
void ExposeScreen(const RECT& screen, HWND except = 0);
void InvalidateWindowTree(Window& w, bool frameToo);
// Clips of live window DCs follow the windows (after every change), and the
// pointer may be over another window now.
void RefreshDCClips();
// The next window that wants painting (parents before children).
Window* NextToPaint(HWND filter);
void ForgetWindowDCs(HWND window);
int  LiveWindowDCCount();
void ReleaseAllDCs();

// ---- Moving by hand (movesize.cpp) ------------------------------------------

// The modal loop of SC_MOVE and SC_SIZE.  Begun by a press, `command` has
// HTCAPTION in its low bits (SC_MOVE) or the edge pressed, HTLEFT - HTLEFT + 1
// to HTBOTTOMRIGHT - HTLEFT + 1 (SC_SIZE), and `lParam` is the press's screen
// point; with 0 in the low bits the keyboard began it.
void MoveOrSizeByHand(HWND window, WPARAM command, LPARAM lParam);

// ---- Focus and activation (focus.cpp) ---------------------------------------

// Activates a top-level window.  With `force` the old one cannot refuse.
// Returns false when the old active window refused (WM_NCACTIVATE 0).
bool Activate(HWND window, int how, bool force);
// Activation moves on from a window that hides or goes away.
void ActivateNextFrom(HWND leaving);
HWND ActiveWindow();
HWND FocusWindow();
void DropFocusFrom(HWND window);  // the focus leaves this window's subtree
bool AppActive();
void SetAppActive(bool active);
void ResetFocus();

// ---- Input (input.cpp) --------------------------------------------------------

// Takes one host event: input joins the input queue; the rest is handled.
void TakeHostEvent(const host::Event& event);
// Turns the oldest raw input into a message (hit testing, WM_SETCURSOR,
// activation on a click).  False when no input is left.
[[nodiscard]] bool NextInputMessage(MSG& message);
bool HaveInput();
POINT CursorPosition();
// Windows changed: the next look for input gives the window now under the
// pointer a mouse move when it is another than the last one.
void PointerMayBeOverAnotherWindow();
// The virtual key of the last key pressed, 0 when a mouse button came after it.
int LastKeyPressed();
void SetCursorPosition(int x, int y, bool warp);
// The driver knows of no pointer yet: no mouse message until it reports one,
// and the first it reports is where the pointer appears.
void PointerNotYetSeen();
DWORD MessageTimeNow();
void ForgetCaptureOf(HWND window);
// The character a key press typed, remembered for TranslateMessage.
void RememberKeyChar(const MSG& message, uint8_t ch);
uint8_t RememberedKeyChar(const MSG& message);
void ResetInput();

// ---- Timers (timer.cpp) --------------------------------------------------------

// The earliest due time of any timer; false when there are none.
[[nodiscard]] bool NextTimerDue(uint32_t* due);
// A timer message that has fallen due, for the filter; rescheduled if `remove`.
[[nodiscard]] bool DueTimerMessage(HWND filter, bool remove, MSG& message);
void KillTimersOf(HWND window);
int  LiveTimerCount();
void ResetTimers();

// ---- Hooks (hook.cpp) ----------------------------------------------------------

int  LiveHookCount();
void ResetHooks();

// ---- Queue (queue.cpp) ----------------------------------------------------------

void DropMessagesFor(HWND window);
void ResetQueue();
// Posts a message ahead of all others (TranslateMessage's character).
void PostFront(const MSG& message);

// ---- Harness (harness.cpp) ------------------------------------------------------

// USER's side of the host's harness interface (registered while a session runs).
host::Harness& TheHarness();
// The lines `tree` prints (also for tests).
std::vector<std::string> TreeLines();

// ---- Session (session.cpp) -------------------------------------------------------

// The screen and driver the core runs on.
int ScreenWidth();
int ScreenHeight();
host::Driver* Driver();

}  // namespace user
