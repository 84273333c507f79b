// What the parts of USER offer one another: the message machinery of the
// core, and the dialog manager's entry points that the core calls.
#pragma once

#include <functional>

#include "windows.h"

namespace user {

// ---- Provided by the core (windows, messages, input) ---------------------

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
// dialog class "#32770", and those of message boxes, menus and help.  The core
// calls it once at start-up.
void RegisterSystemClasses();

// Opens the window's system menu as a modal menu (MSGF_MENU) and sends the
// chosen command as WM_SYSCOMMAND.  DefWindowProc calls it for Alt+Space and
// for a click on the system-menu box.
void TrackSystemMenu(HWND window);

}  // namespace user
