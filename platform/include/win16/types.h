/* win16/types.h - basic types, handles and the helper macros. */
#ifndef UHR_WIN16_TYPES_H
#define UHR_WIN16_TYPES_H

#include <cstdint>
#include <cstddef>

#define FAR
#define NEAR
#define PASCAL
#define CALLBACK
#define WINAPI
#define EXPORT
#define CONST const

typedef uint8_t  BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t  LONG;
typedef int16_t  SHORT;
typedef uint16_t UINT;    /* 16 bits, as on the platform */
typedef int16_t  BOOL;    /* 16 bits, as on the platform */
typedef char     CHAR;

typedef uint16_t WPARAM;  /* 16 bits */
typedef intptr_t LPARAM;  /* 32-bit values, or a pointer */
typedef intptr_t LRESULT;

typedef char*        PSTR;
typedef char*        NPSTR;
typedef char*        LPSTR;
typedef const char*  LPCSTR;
typedef void*        LPVOID;
typedef BYTE*        LPBYTE;
typedef WORD*        LPWORD;
typedef DWORD*       LPDWORD;
typedef LONG*        LPLONG;
typedef int*         LPINT;

#ifndef TRUE
#define TRUE  1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL 0
#endif

/* Handles: 16-bit values; 0 is no handle. */
typedef WORD HANDLE;
typedef HANDLE HWND;
typedef HANDLE HINSTANCE;
typedef HANDLE HMODULE;
typedef HANDLE HTASK;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef HANDLE HRSRC;
typedef HANDLE HDC;
typedef HANDLE HGDIOBJ;
typedef HANDLE HBITMAP;
typedef HANDLE HBRUSH;
typedef HANDLE HPEN;
typedef HANDLE HRGN;
typedef HANDLE HFONT;
typedef HANDLE HPALETTE;
typedef HANDLE HICON;
typedef HANDLE HCURSOR;
typedef HANDLE HMENU;
typedef DWORD  HHOOK;     /* what SetWindowsHook returns: the previous filter */

typedef DWORD COLORREF;   /* 0x00BBGGRR */

/* A procedure made callable by MakeProcInstance.  Cast to the procedure's
   own type (WNDPROC, DLGPROC, HOOKPROC) before calling it. */
typedef LRESULT (CALLBACK* FARPROC)();

#define LOBYTE(w)       ((BYTE)((w) & 0xFF))
#define HIBYTE(w)       ((BYTE)(((WORD)(w) >> 8) & 0xFF))
#define LOWORD(l)       ((WORD)((DWORD)(l) & 0xFFFF))
#define HIWORD(l)       ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
#define MAKEWORD(lo, hi) ((WORD)(((BYTE)(lo)) | ((WORD)((BYTE)(hi))) << 8))
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | (((DWORD)((WORD)(hi))) << 16)))
#define MAKELPARAM(lo, hi) ((LPARAM)(DWORD)MAKELONG(lo, hi))
#define MAKELRESULT(lo, hi) ((LRESULT)(DWORD)MAKELONG(lo, hi))

#define RGB(r, g, b)    ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c)    ((BYTE)((c) & 0xFF))
#define GetGValue(c)    ((BYTE)(((c) >> 8) & 0xFF))
#define GetBValue(c)    ((BYTE)(((c) >> 16) & 0xFF))

/* Resource names: an integer id below 0x10000 stands in for a name. */
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)(WORD)(i))
#define IS_INTRESOURCE(p)  (((uintptr_t)(p) >> 16) == 0)

typedef struct tagPOINT {
    int x;
    int y;
} POINT, *PPOINT, *LPPOINT;

typedef struct tagSIZE {
    int cx;
    int cy;
} SIZE, *LPSIZE;

typedef struct tagRECT {
    int left;
    int top;
    int right;
    int bottom;
} RECT, *PRECT, *LPRECT;
typedef const RECT* LPCRECT;

#define MAKEPOINT(l) (POINT{ (int)(SHORT)LOWORD(l), (int)(SHORT)HIWORD(l) })

#endif
