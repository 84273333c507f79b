/* win16/gdi.h - GDI: objects, device contexts, drawing, text. */
#ifndef UHR_WIN16_GDI_H
#define UHR_WIN16_GDI_H

#include "types.h"

/* Stock objects */
#define WHITE_BRUSH         0
#define LTGRAY_BRUSH        1
#define GRAY_BRUSH          2
#define DKGRAY_BRUSH        3
#define BLACK_BRUSH         4
#define NULL_BRUSH          5
/* An alias: both names ask for the same stock object. */
#define HOLLOW_BRUSH        NULL_BRUSH
#define WHITE_PEN           6
#define BLACK_PEN           7
#define NULL_PEN            8
#define OEM_FIXED_FONT      10
#define ANSI_FIXED_FONT     11
#define ANSI_VAR_FONT       12
#define SYSTEM_FONT         13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE     15
#define SYSTEM_FIXED_FONT   16

/* Ternary raster operations */
#define SRCCOPY     0x00CC0020L
/* Bits 16 to 23 are the truth table of the result, with pattern 0xF0, source 0xCC and destination
   0xAA. Here 0xCC | 0xAA gives 0xEE; SRCINVERT is 0xCC ^ 0xAA, which is 0x66. */
#define SRCPAINT    0x00EE0086L
#define SRCAND      0x008800C6L
#define SRCINVERT   0x00660046L
#define SRCERASE    0x00440328L
#define NOTSRCCOPY  0x00330008L
#define NOTSRCERASE 0x001100A6L
#define MERGECOPY   0x00C000CAL
#define MERGEPAINT  0x00BB0226L
#define PATCOPY     0x00F00021L
/* Uses all three operands: pattern, inverted source and destination, 0xF0 | 0x33 | 0xAA = 0xFB. */
#define PATPAINT    0x00FB0A09L
#define PATINVERT   0x005A0049L
#define DSTINVERT   0x00550009L
#define BLACKNESS   0x00000042L
#define WHITENESS   0x00FF0062L

/* Binary raster operations (SetROP2) */
#define R2_BLACK       1
/* A mode less one is a four-bit truth table with pen 1100 and destination 1010. R2_XORPEN is 7,
   and 6 is 0110, their exclusive or; R2_COPYPEN is 13, and 12 is 1100, the pen alone. */
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN  3
#define R2_NOTCOPYPEN  4
#define R2_MASKPENNOT  5
#define R2_NOT         6
#define R2_XORPEN      7
#define R2_NOTMASKPEN  8
#define R2_MASKPEN     9
#define R2_NOTXORPEN   10
#define R2_NOP         11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN     13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN    15
#define R2_WHITE       16

/* Stretch modes (SetStretchBltMode): how the pixels a shrinking StretchBlt
   drops meet the ones it keeps */
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3

/* Background modes */
#define TRANSPARENT 1
#define OPAQUE      2

/* Mapping modes */
#define MM_TEXT        1
/* From here to MM_TWIPS a unit is a physical length and y grows upward, whereas in MM_TEXT a unit
   is a pixel and y grows downward. Code that moves between them must flip the sign of its vertical
   distances. */
#define MM_LOMETRIC    2
#define MM_HIMETRIC    3
#define MM_LOENGLISH   4
#define MM_HIENGLISH   5
#define MM_TWIPS       6
#define MM_ISOTROPIC   7
#define MM_ANISOTROPIC 8

/* Polygon fill modes */
#define ALTERNATE 1
#define WINDING   2

/* Pen styles */
#define PS_SOLID       0
#define PS_DASH        1
#define PS_DOT         2
#define PS_DASHDOT     3
#define PS_DASHDOTDOT  4
#define PS_NULL        5
#define PS_INSIDEFRAME 6

/* Brush styles */
#define BS_SOLID   0
#define BS_NULL    1
#define BS_HOLLOW  BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3

/* Object types (GetObject) */
#define OBJ_PEN    1
#define OBJ_BRUSH  2

/* Region results and combinations */
#define ERROR         0
/* An empty region is 1 and failure is 0, so testing a result for zero finds errors, not emptiness. */
#define NULLREGION    1
#define SIMPLEREGION  2
#define COMPLEXREGION 3
#define RGN_AND  1
#define RGN_OR   2
#define RGN_XOR  3
/* The one combination where order matters: the first region less the second. */
#define RGN_DIFF 4
#define RGN_COPY 5

/* GetDeviceCaps indices */
#define DRIVERVERSION 0
#define TECHNOLOGY    2
#define HORZSIZE      4
#define VERTSIZE      6
#define HORZRES       8
#define VERTRES       10
#define BITSPIXEL     12
/* The colour depth is BITSPIXEL times PLANES, so neither is enough alone: 1 bit on 4 planes makes
   16 colours. */
#define PLANES        14
#define NUMBRUSHES    16
#define NUMPENS       18
#define NUMFONTS      22
#define NUMCOLORS     24
#define ASPECTX       40
#define ASPECTY       42
#define ASPECTXY      44
#define LOGPIXELSX    88
/* Turns point sizes into pixels: 12 points at 96 pixels an inch is 12 * 96 / 72 = 16. */
#define LOGPIXELSY    90
#define RASTERCAPS    38
/* A value that the TECHNOLOGY index returns, not an index itself. */
#define DT_RASDISPLAY 1

/* ExtTextOut options */
#define ETO_OPAQUE  0x0002
#define ETO_CLIPPED 0x0004

/* Font weights, character sets, pitch and families */
#define FW_DONTCARE 0
#define FW_THIN     100
#define FW_LIGHT    300
#define FW_NORMAL   400
#define FW_MEDIUM   500
#define FW_SEMIBOLD 600
#define FW_BOLD     700
#define FW_HEAVY    900
#define ANSI_CHARSET    0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET  2
#define OEM_CHARSET     255
#define OUT_DEFAULT_PRECIS  0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY   1
#define PROOF_QUALITY   2
#define DEFAULT_PITCH  0
/* The pitch sits in the low bits and the family in the high four, so one byte holds both:
   FIXED_PITCH | FF_MODERN is 0x31. */
#define FIXED_PITCH    1
#define VARIABLE_PITCH 2
#define FF_DONTCARE   0x00
#define FF_ROMAN      0x10
#define FF_SWISS      0x20
#define FF_MODERN     0x30
#define FF_SCRIPT     0x40
#define FF_DECORATIVE 0x50
/* Counts the terminating zero, so a face name has at most 31 characters. */
#define LF_FACESIZE 32

typedef struct tagBITMAP {
    int   bmType;
    int   bmWidth;
    int   bmHeight;
    /* A row of 17 pixels at one bit each needs 3 bytes and takes 4. */
    int   bmWidthBytes;   /* bytes a row, word-aligned */
    BYTE  bmPlanes;
    BYTE  bmBitsPixel;
    void* bmBits;
} BITMAP, *LPBITMAP;

typedef struct tagLOGPEN {
    UINT     lopnStyle;
    /* Only x holds the pen's width; y is not used. */
    POINT    lopnWidth;
    COLORREF lopnColor;
} LOGPEN, *LPLOGPEN;

typedef struct tagLOGBRUSH {
    UINT     lbStyle;
    COLORREF lbColor;
    /* Its meaning follows lbStyle: a hatch style for BS_HATCHED, the bitmap's handle for
       BS_PATTERN, and nothing for solid or null brushes. */
    int      lbHatch;
} LOGBRUSH, *LPLOGBRUSH;

typedef struct tagLOGFONT {
    /* A positive height asks for the whole cell, a negative one for the characters without
       internal leading, and 0 for a default size. */
    int  lfHeight;
    int  lfWidth;
    /* In tenths of a degree, so 900 is a quarter turn. */
    int  lfEscapement;
    int  lfOrientation;
    int  lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
} LOGFONT, *LPLOGFONT;

typedef struct tagTEXTMETRIC {
    /* The ascent plus the descent, internal leading included. External leading lies outside it, so
       lines are tmHeight + tmExternalLeading apart. */
    int  tmHeight;
    int  tmAscent;
    int  tmDescent;
    int  tmInternalLeading;
    int  tmExternalLeading;
    int  tmAveCharWidth;
    int  tmMaxCharWidth;
    int  tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    int  tmOverhang;
    int  tmDigitizedAspectX;
    int  tmDigitizedAspectY;
} TEXTMETRIC, *LPTEXTMETRIC;

/* Objects */
HGDIOBJ GetStockObject(int index);
/* Returns the object it replaces. Keep that and select it back before deleting the new one, since
   an object must not be deleted while a device context holds it. */
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL    DeleteObject(HGDIOBJ object);
int     GetObject(HGDIOBJ object, int size, void* buffer);
BOOL    UnrealizeObject(HGDIOBJ object);

/* Device contexts */
HDC      CreateCompatibleDC(HDC dc);
BOOL     DeleteDC(HDC dc);
int      SaveDC(HDC dc);
/* Takes the number SaveDC returned, or -1 for the latest save; states saved after the restored one
   are dropped. */
BOOL     RestoreDC(HDC dc, int saved);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
int      SetBkMode(HDC dc, int mode);
int      GetBkMode(HDC dc);
int      SetROP2(HDC dc, int mode);
int      GetROP2(HDC dc);
int      SetPolyFillMode(HDC dc, int mode);
int      GetPolyFillMode(HDC dc);
int      SetMapMode(HDC dc, int mode);
int      GetMapMode(HDC dc);
BOOL     DPtoLP(HDC dc, LPPOINT points, int count);
BOOL     LPtoDP(HDC dc, LPPOINT points, int count);
/* The old origin comes back packed, x in the low word and y in the high word; read each as a
   signed 16-bit value, or -1 turns into 65535. */
DWORD    SetWindowOrg(HDC dc, int x, int y);
DWORD    GetWindowOrg(HDC dc);
DWORD    SetViewportOrg(HDC dc, int x, int y);
DWORD    GetViewportOrg(HDC dc);
DWORD    SetBrushOrg(HDC dc, int x, int y);
DWORD    GetBrushOrg(HDC dc);
int      GetDeviceCaps(HDC dc, int index);
DWORD    GetCurrentPosition(HDC dc);
int      SelectClipRgn(HDC dc, HRGN region);
int      IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int      ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int      GetClipBox(HDC dc, LPRECT rect);

/* Bitmaps */
HBITMAP  CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP  CreateBitmapIndirect(const BITMAP* bitmap);
/* Pass a screen context for a colour bitmap: a fresh memory context holds a one-pixel monochrome
   bitmap, and a bitmap compatible with that is monochrome too. */
HBITMAP  CreateCompatibleBitmap(HDC dc, int width, int height);
LONG     GetBitmapBits(HBITMAP bitmap, LONG size, void* bits);
LONG     SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);
BOOL     BitBlt(HDC destination, int x, int y, int width, int height,
                HDC source, int sourceX, int sourceY, DWORD rop);
BOOL     PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL     StretchBlt(HDC destination, int x, int y, int width, int height,
                    HDC source, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                    DWORD rop);
int      SetStretchBltMode(HDC dc, int mode);
int      GetStretchBltMode(HDC dc);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC dc, int x, int y);

/* Brushes and pens */
HBRUSH CreateSolidBrush(COLORREF colour);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HPEN   CreatePen(int style, int width, COLORREF colour);
HPEN   CreatePenIndirect(const LOGPEN* pen);

/* Regions */
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(LPCRECT rect);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(LPCRECT rect);
/* The destination must already be a region; its old shape is replaced. */
int  CombineRgn(HRGN destination, HRGN a, HRGN b, int mode);
int  OffsetRgn(HRGN region, int dx, int dy);
int  GetRgnBox(HRGN region, LPRECT rect);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, LPCRECT rect);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL PaintRgn(HDC dc, HRGN region);
BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
BOOL InvertRgn(HDC dc, HRGN region);

/* Lines and shapes */
DWORD MoveTo(HDC dc, int x, int y);         /* the old position: LOWORD x, HIWORD y */
BOOL  LineTo(HDC dc, int x, int y);         /* the end point is left out */
BOOL  Polyline(HDC dc, const POINT* points, int count);
BOOL  Polygon(HDC dc, const POINT* points, int count);
/* The right and bottom edges are left out: 10 to 20 covers pixels 10 to 19. */
BOOL  Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL  RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL  Ellipse(HDC dc, int left, int top, int right, int bottom);
/* The start and end points need not lie on the curve; only their directions from the centre count. */
BOOL  Arc(HDC dc, int left, int top, int right, int bottom,
          int startX, int startY, int endX, int endY);
BOOL  Pie(HDC dc, int left, int top, int right, int bottom,
          int startX, int startY, int endX, int endY);
BOOL  Chord(HDC dc, int left, int top, int right, int bottom,
            int startX, int startY, int endX, int endY);

/* Text */
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet,
                 BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                 BYTE pitchAndFamily, LPCSTR faceName);
HFONT CreateFontIndirect(const LOGFONT* font);
BOOL  TextOut(HDC dc, int x, int y, LPCSTR text, int count);
BOOL  ExtTextOut(HDC dc, int x, int y, UINT options, LPCRECT rect,
                 LPCSTR text, UINT count, const int* dx);
DWORD GetTextExtent(HDC dc, LPCSTR text, int count);   /* LOWORD width, HIWORD height */
/* The buffer needs last - first + 1 entries, 26 for "A" to "Z". */
BOOL  GetCharWidth(HDC dc, UINT first, UINT last, int* widths);   /* advances, without the extra */
BOOL  GetTextMetrics(HDC dc, LPTEXTMETRIC metrics);
int   GetTextFace(HDC dc, int size, LPSTR faceName);
UINT  SetTextAlign(HDC dc, UINT flags);
UINT  GetTextAlign(HDC dc);
int   SetTextCharacterExtra(HDC dc, int extra);
int   GetTextCharacterExtra(HDC dc);

#define TA_NOUPDATECP 0
#define TA_UPDATECP   1
#define TA_LEFT       0
#define TA_RIGHT      2
/* Contains the bit of TA_RIGHT, so mask with TA_CENTER and compare the result rather than testing
   one bit; TA_BASELINE contains TA_BOTTOM in the same way. */
#define TA_CENTER     6
#define TA_TOP        0
#define TA_BOTTOM     8
#define TA_BASELINE   24

#endif
