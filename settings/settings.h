/* settings.h - the settings store, the resource texts, the configuration dialog. */
#ifndef UHR_SETTINGS_H
#define UHR_SETTINGS_H

#include <win16.h>

#include "globals.h"

/* ClockSettings and ResourceTexts, which the store fills, are globals.h's. */

/* The two fixed key names of the clock's section, in the Windows character set. */
extern const char FilledDialKeyName[];   /* "Gefülltes Ziffernblatt" */
extern const char SecondHandKeyName[];   /* "Sekundenzeiger" */

void LoadResourceTexts(void);
void ReadClockSettings(void);
BOOL WriteSettingValue(LPCSTR section, LPCSTR key, WORD value);

BOOL CALLBACK SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void CentreDialog(HWND window, SHORT verticalOffset);

#endif
