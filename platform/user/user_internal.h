// What the parts of USER offer one another: the message machinery of the
// core (user/), which the dialog manager and the controls (controls/) and the
// help program (help/) build on, and the few entries of the controls that the
// core calls (the system's classes, the menus).  It is all the folders above
// see of the core.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "startup.h"
#include "win16.h"

namespace user {

// ---- Window fields an address does not fit into 32 bits for ----------------

// DWL_DLGPROC as a full pointer, kept beside the window's extra bytes
// (Get/SetWindowLong at DWL_DLGPROC read and write the 32-bit value in the
// extra bytes, as for any other offset).
intptr_t GetWindowPointer(HWND window, int index);
void     SetWindowPointer(HWND window, int index, intptr_t value);
// The window procedure (GWL_WNDPROC cannot carry it here): subclassing.
WNDPROC  GetWindowProc(HWND window);
WNDPROC  SetWindowProc(HWND window, WNDPROC proc);

// ---- Provided by the core (windows, messages, input) ---------------------

// The monitors the screen spans, in screen pixels, the primary one first.
std::vector<RECT> Monitors();

// The system's double-click time: two presses this close (in milliseconds)
// are a double click, on a window as on the system-menu box.
inline constexpr DWORD kDoubleClickTime = 500;

// The one message loop.  Runs until `done` answers true (checked after every
// dispatched message) or WM_QUIT arrives (which is then posted again for the
// outer loop).  When `filterCode` is not negative, the message-filter hook is
// called with it before each message and a non-zero answer skips the message.
// `preTranslate` (may be empty) gets each message first; true means it handled
// it (IsDialogMessage, menu keys).  Returns false when WM_QUIT ended it.
bool RunModalLoop(int filterCode,
                  const std::function<bool(MSG&)>& preTranslate,
                  const std::function<bool()>& done);

// ---- Provided by the dialog manager and controls -------------------------

// Registers the system's window classes: "BUTTON", "EDIT", "STATIC", the
// dialog class "#32770" and the menu popup's.  The core
// calls it once at start-up.
void RegisterSystemClasses();

// Opens the window's system menu as a modal menu (MSGF_MENU) and sends the
// chosen command as WM_SYSCOMMAND.  DefWindowProc calls it for Alt+Space and
// for a click on the system-menu box.
void TrackSystemMenu(HWND window);

// Menu bars.  The height of a bar laid out `width` pixels wide (its rows and
// the line beneath them), 0 for no menu; the bar drawn into a window DC with
// its top-left corner at (x, y).
int  MenuBarHeight(HMENU menu, int width);
void PaintMenuBar(HWND window, HMENU menu, HDC dc, int x, int y, int width);
// Runs the window's menu bar as a modal menu and sends the chosen command
// (WM_COMMAND, or WM_SYSCOMMAND from the system menu): from the keyboard at
// the item with that mnemonic, dropped down, or with `letter` 0 at the first
// item, not dropped down; from a press of the mouse at that screen point.
void TrackMenuBarKey(HWND window, char letter);
void TrackMenuBarMouse(HWND window, POINT screen);
// The window goes: its menu bar and its copy of the system menu with it.
void ForgetMenusOf(HWND window, HMENU bar);

// ---- Provided by the core for the menus ------------------------------------

// The window's menu bar in screen pixels, without the line beneath it;
// false when it has none.
[[nodiscard]] bool MenuBarRect(HWND window, RECT* screen);

}  // namespace user
