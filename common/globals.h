/*
 * globals.h - the program's shared globals: what more than one subsystem
 * reads.  The shell fills the first four at the start, the settings store
 * the options and the texts; everything else of a subsystem stays its own.
 */
#ifndef UHR_GLOBALS_H
#define UHR_GLOBALS_H

#include <win16.h>

/* The shell's: the instance (for loading resources), the saver window
   (empty in configure mode), the clock's CONTROL.INI section as string 1007
   names it, and the message F1 becomes (0 when it could not be registered). */
extern HINSTANCE SaverInstance;
extern HWND      SaverWindow;
extern char      SaverSectionName[40];
extern UINT      HelpRequestMessage;

/* The settings store's: the three options, 0 meaning off. */
typedef struct tagCLOCKSETTINGS {
    WORD filledDial;
    WORD secondHand;
    WORD passwordProtected;
} CLOCKSETTINGS;

/* The settings store's: the texts of the string resources. */
typedef struct tagRESOURCETEXTS {
    char protectionKeyName[22];
    char iniFileName[13];
    char passwordSection[22];
    char passwordKeyName[16];
    char passwordMismatchText[255];
    char passwordChangeCaption[30];
    char oldPasswordWrongText[255];
    char helpMemoryText[255];
    char helpFileName[13];
    char optionsNotWrittenText[255];
    char passwordNotWrittenText[255];
} RESOURCETEXTS;

extern CLOCKSETTINGS ClockSettings;
extern RESOURCETEXTS ResourceTexts;

#endif
