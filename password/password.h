/* password.h - scrambling, the unlock prompt and the change-password dialog. */
#ifndef UHR_PASSWORD_H
#define UHR_PASSWORD_H

#include <win16.h>

/* Mixed into the first position of each scramble pass. */
#define EndMixChar 'Q'

void ScramblePassword(LPSTR text);
void ScrambleString(LPSTR text);
void XorIfIniSafe(BYTE* byte, int value);

extern char DialogTitle[40];
extern BOOL WrongPasswordNoticeOpen;
extern BOOL WrongPasswordNoticeDismissed;
extern char StoredPassword[21];
extern BOOL HelpOpened;

/* Zeroes a buffer that held a typed password. */
void ClearPasswordBuffer(LPSTR buffer, int size);

BOOL RequestUnlock(HWND saverWindow);
BOOL CALLBACK DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK DLGINVALIDPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif
