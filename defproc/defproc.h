/*
 * defproc.h - DefaultSaverProc: the saver window's default handling, with
 * which SCREENSAVERPROC ends, and the state of a close attempt.  The clock
 * calls it, so it builds below the clock; the shell, which registers
 * SCREENSAVERPROC, builds above both.
 */
#ifndef UHR_DEFPROC_H
#define UHR_DEFPROC_H

#include <win16.h>

extern WORD  CursorRemembered;
extern POINT RememberedCursorPos;
extern WORD  CloseInProgress;

LRESULT DefaultSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TryCloseSaver(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif
