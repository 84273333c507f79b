/* settings.h - the settings store, the resource texts, the configuration dialog. */
#ifndef UHR_SETTINGS_H
#define UHR_SETTINGS_H

#include <win16.h>

typedef struct tagCLOCKSETTINGS {
    WORD filledDial;
    WORD secondHand;
    WORD passwordProtected;
} CLOCKSETTINGS;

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

/* The two fixed key names of the clock's section, in the Windows character set. */
extern const char FilledDialKeyName[];   /* "Gefülltes Ziffernblatt" */
extern const char SecondHandKeyName[];   /* "Sekundenzeiger" */

void LoadResourceTexts(void);
void ReadClockSettings(void);
BOOL WriteSettingValue(LPCSTR section, LPCSTR key, WORD value);

BOOL CALLBACK SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void CentreDialog(HWND window, SHORT verticalOffset);

#endif
