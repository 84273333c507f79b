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

/* The saver's options in its section of control.ini, as the program tells
   them to the platform's start-up, which reads one of them before the
   program runs (whether the password protects the saver) and sets the others
   for one run (the display-program switches) without knowing the program's
   keys.  Each option has its key, in the Windows character set, and the
   switch that turns it on ("filled-dial": -filled-dial, and -no-filled-dial
   off); NULL for the password protection, which no switch sets. */
#define SAVEROPTIONS_MAX 8
typedef struct tagSAVEROPTION {
    char   keyName[64];
    LPCSTR switchName;
    BOOL   protection;       /* the password protection */
} SAVEROPTION;

typedef struct tagSAVEROPTIONS {
    char        iniFileName[64];
    char        sectionName[64];
    int         count;
    SAVEROPTION options[SAVEROPTIONS_MAX];
} SAVEROPTIONS;

/* Fills the table for the instance; the start-up may call it before
   SaverEntry.  FALSE when the file or the section cannot be named. */
BOOL GetSaverOptions(HINSTANCE instance, SAVEROPTIONS FAR* table);

#endif
