// Whether a window manager looks after the X display the environment names.
#pragma once

namespace host::sdl {

// True when a window manager runs on the X display of DISPLAY (it owns the
// screen's WM_Sn selection, or the root window names a live EWMH
// supporting window), and when that cannot be told.  Without one, asking
// for full screen goes unanswered and SDL waits for the answer until its
// timeout; a window made at the display's size already covers it.
bool WindowManagerRuns();

// Makes an X protocol error (a request about a window another client has
// destroyed in the meantime, say) a line on stderr instead of the end of the
// program, which is what Xlib does with one by default.  Losing the
// connection still ends it.
void SurviveProtocolErrors();

}  // namespace host::sdl
