/* shell.h - the saver shell: entry, run modes, saver window, F1 hook. */
#ifndef UHR_SHELL_H
#define UHR_SHELL_H

#include <win16.h>

#include "defproc.h"
#include "globals.h"

/* The shell's own state, shared between its files. */
extern FARPROC   HelpHookInstance;
extern HHOOK     PreviousMessageFilter;

/* The run mode, from the whole command line compared with the six switches. */
#define MODE_SAVER      0
#define MODE_CONFIGURE  1   /* configure, owned by the active window */
#define MODE_STANDALONE 2   /* configure, owned by no window */
int     ChooseRunMode(LPCSTR commandLine);

BOOL    CreateSaverWindow(HINSTANCE instance, HINSTANCE previousInstance);
int     RunConfigureMode(HINSTANCE instance, BOOL ownedByActiveWindow);
BOOL    PrepareConfigureDialog(HINSTANCE instance);
LRESULT CALLBACK HELPMESSAGEFILTERHOOKFUNCTION(int code, WPARAM wParam, LPARAM lParam);

#endif
