// The system's window classes and the system menu.  (The dialog manager
// fills these in.)
#include "user_internal.h"

namespace user {

void RegisterSystemClasses() {}

void TrackSystemMenu(HWND) {}

}  // namespace user
