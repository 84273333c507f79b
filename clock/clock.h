/* clock.h - the saver window, its animation and the clock face. */
#ifndef UHR_CLOCK_H
#define UHR_CLOCK_H

#include <win16.h>

#define AnimationTimerId 200
#define ClockTimerId     678

typedef struct tagSAVERSTATE {
    SHORT   screenWidth;
    SHORT   screenHeight;
    SHORT   clockSize;
    SHORT   clockSizeDivisor;
    SHORT   spriteX;
    SHORT   spriteY;
    SHORT   stepX;
    SHORT   stepY;
    WORD    firstStep;
    HDC     clockDC;
    HBITMAP clockBitmap;
    HDC     compositionDC;
    HBITMAP compositionBitmap;
    HBITMAP compositionPreviousBitmap;
    HDC     backgroundDC;
    HBITMAP backgroundBitmap;
    HBITMAP backgroundPreviousBitmap;
    WORD    animationTimer;
} SAVERSTATE;

typedef struct tagCLOCKHANDS {
    double   minuteTipLength;
    double   minuteSideLength;
    double   hourTipLength;
    double   hourSideLength;
    COLORREF minuteFillColor;
    COLORREF minuteLineColor;
    COLORREF hourFillColor;
    COLORREF hourLineColor;
} CLOCKHANDS;

extern SAVERSTATE SaverState;
extern CLOCKHANDS ClockHands;

LRESULT CALLBACK SCREENSAVERPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void    AnimationStep(HWND window);
void    PaintGradient(HDC dc);
void    BlitTransparent(HDC destinationDC, HBITMAP bitmap, SHORT x, SHORT y, COLORREF keyColour);
void    DrawClockFace(HDC dc);
POINT   DialOffset(double angle, double length);
void    DrawBevelFrame(HDC dc, SHORT left, SHORT top, SHORT right, SHORT bottom);
void    FillClockHands(void);
/* One axis of a step: move by *step, bounce at -5 and at upperLimit. */
void    MoveAndBounce(SHORT* position, SHORT* step, SHORT upperLimit);

/* The time of day as the face reads it: 0 to 23, 0 to 59, 0 to 59. */
typedef struct tagCLOCKTIME {
    SHORT hour;
    SHORT minute;
    SHORT second;
} CLOCKTIME;

void    ParseClockTime(LPCSTR text, CLOCKTIME* time);   /* "HH:MM:SS" */
void    ReadClockTime(CLOCKTIME* time);
double  MinuteAngle(SHORT dialValue);
double  HourAngle(double dialHour, SHORT dialMinute);
void    ComputeHandPoints(const CLOCKTIME* time, POINT minuteHand[4], POINT hourHand[4]);
/* DrawClockFace for a given time of day rather than the clock's. */
void    DrawClockFaceAt(HDC dc, const CLOCKTIME* time);

/* The pseudo-random generator: 0 to 32767. */
void    SeedRandom(WORD seed);
int     NextRandom(void);

#endif
