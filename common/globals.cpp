/*
 * globals.cpp - the program's shared globals (globals.h).
 */
#include "globals.h"

HINSTANCE SaverInstance;
HWND      SaverWindow;
char      SaverSectionName[40];
UINT      HelpRequestMessage;

CLOCKSETTINGS ClockSettings;
RESOURCETEXTS ResourceTexts;
