/* win16/kernel.h - KERNEL: profiles, ANSI text, modules, resources, ticks. */
#ifndef UHR_WIN16_KERNEL_H
#define UHR_WIN16_KERNEL_H

#include "types.h"

/* Profile (INI) files.  A file name without a directory names a file in the
   Windows directory.  Section and key names match without regard to case. */
UINT  GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file);
int   GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                              LPSTR buffer, int size, LPCSTR file);
BOOL  WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
UINT  GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue);
int   GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size);
BOOL  WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
UINT  GetWindowsDirectory(LPSTR buffer, UINT size);
/* Where the installed program keeps the files it ships: the help file is
   looked for here when the Windows directory has none. */
UINT  GetSystemDirectory(LPSTR buffer, UINT size);

/* ANSI text, code page 1252.  AnsiUpper/AnsiLower work in place on a string
   (and return it), or convert the single character in the low byte of a
   pointer value whose high part is 0. */
LPSTR AnsiUpper(LPSTR text);
LPSTR AnsiLower(LPSTR text);
UINT  AnsiUpperBuff(LPSTR text, UINT length);
UINT  AnsiLowerBuff(LPSTR text, UINT length);
LPSTR AnsiNext(LPCSTR text);
LPSTR AnsiPrev(LPCSTR start, LPCSTR text);
BOOL  IsCharAlpha(char c);
BOOL  IsCharUpper(char c);
BOOL  IsCharLower(char c);
int   lstrcmp(LPCSTR a, LPCSTR b);
int   lstrcmpi(LPCSTR a, LPCSTR b);
int   lstrlen(LPCSTR text);
LPSTR lstrcpy(LPSTR destination, LPCSTR source);
LPSTR lstrcat(LPSTR destination, LPCSTR source);
/* %d %u %i %x %X %c %s %ld %lu %lx with flags '-', '0', width and precision;
   at most 1024 bytes are written.  Returns the length written. */
int   wsprintf(LPSTR buffer, LPCSTR format, ...);

/* Modules, instances and procedure instances. */
HMODULE GetModuleHandle(LPCSTR moduleName);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE instance);
void    FreeProcInstance(FARPROC proc);

/* Resources. */
#define RT_CURSOR       MAKEINTRESOURCE(1)
#define RT_BITMAP       MAKEINTRESOURCE(2)
#define RT_ICON         MAKEINTRESOURCE(3)
#define RT_MENU         MAKEINTRESOURCE(4)
#define RT_DIALOG       MAKEINTRESOURCE(5)
#define RT_STRING       MAKEINTRESOURCE(6)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON   MAKEINTRESOURCE(14)

/* Copies at most size - 1 bytes of string resource id and a terminating
   zero; returns the bytes copied, 0 when there is no such string. */
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);

/* Milliseconds since the system started, from the host's clock. */
DWORD GetTickCount(void);
DWORD GetCurrentTime(void);

/* The C library's time of day: "HH:MM:SS" and a terminating zero, written to
   a buffer of at least 9 bytes, from the host's clock. */
char* _strtime(char* buffer);

#endif
