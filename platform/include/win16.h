/*
 * win16.h - the one interface the program includes.
 *
 * The part of the Windows 3.1 interface (KERNEL, USER, GDI and the help
 * engine) that this platform offers, written for this platform from what its
 * programs expect.  Handles are 16-bit values; wParam is 16 bits; lParam and
 * results are wide enough to carry a pointer, with the 32-bit values of the
 * original interface in their low half.
 */
#ifndef UHR_WIN16_H
#define UHR_WIN16_H

#include "win16/types.h"
#include "win16/kernel.h"
#include "win16/gdi.h"
#include "win16/user.h"

/* The program's entry, which the platform's start-up calls once with the
   instance, the previous instance (when another copy runs), the command line
   and the show flag; its result is the exit status. */
int SaverEntry(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);

#endif
