/*
 * face.cpp - DrawClockFace: the whole clock, drawn afresh into clockBitmap
 * every second, over the key green that the sprite blit leaves out.
 */
#include <win16.h>

#include "clock.h"
#include "globals.h"

#define FULL_TURN 6.283185307

#define KEY_GREEN  RGB(0, 255, 0)
#define RING_WHITE RGB(255, 255, 255)
#define MARK_RED   RGB(255, 0, 0)
#define BEVEL_DARK RGB(128, 128, 128)
#define BEVEL_LIT  RGB(255, 255, 255)
#define BAND_GREY  RGB(192, 192, 192)

/* The label band keeps its pixel sizes at every clock size. */
#define BAND_MARGIN     42
#define BAND_TOP_ROW    35   /* rows above the centre */
#define BAND_BOTTOM_ROW 12
#define LETTERING_RISE  23   /* the lettering's middle above the centre */

CLOCKHANDS ClockHands;

void FillClockHands(void)
{
    ClockHands.minuteTipLength  = 0.8;
    ClockHands.minuteSideLength = 0.5;
    ClockHands.hourTipLength    = 0.6;
    ClockHands.hourSideLength   = 0.4;
    ClockHands.minuteFillColor  = RGB(128, 128, 128);
    ClockHands.minuteLineColor  = RGB(0, 0, 0);
    ClockHands.hourFillColor    = RGB(128, 128, 128);
    ClockHands.hourLineColor    = RGB(0, 0, 0);
}

void DrawBevelFrame(HDC dc, SHORT left, SHORT top, SHORT right, SHORT bottom)
{
    HPEN pen;
    HPEN previousPen;

    /* Each LineTo leaves out its end point, so every pixel of the outline
       is drawn once: dark right and bottom, lit left and top. */
    pen = CreatePen(PS_SOLID, 1, BEVEL_DARK);
    previousPen = (HPEN)SelectObject(dc, pen);
    MoveTo(dc, right, top);
    LineTo(dc, right, bottom);
    LineTo(dc, left, bottom);
    SelectObject(dc, previousPen);
    DeleteObject(pen);

    pen = CreatePen(PS_SOLID, 1, BEVEL_LIT);
    previousPen = (HPEN)SelectObject(dc, pen);
    LineTo(dc, left, top);
    LineTo(dc, right, top);
    SelectObject(dc, previousPen);
    DeleteObject(pen);
}

static void FillRegionWith(HDC dc, HRGN region, COLORREF colour)
{
    HBRUSH brush;

    brush = CreateSolidBrush(colour);
    FillRgn(dc, region, brush);
    DeleteObject(region);
    DeleteObject(brush);
}

static void DrawRingArc(HDC dc, SHORT h, SHORT size, SHORT startX, SHORT startY,
                        SHORT endX, SHORT endY, COLORREF colour)
{
    HPEN pen;
    HPEN previousPen;

    pen = CreatePen(PS_SOLID, 2, colour);
    previousPen = (HPEN)SelectObject(dc, pen);
    Arc(dc, h, h, (SHORT)(size - h), (SHORT)(size - h), startX, startY, endX, endY);
    SelectObject(dc, previousPen);
    DeleteObject(pen);
}

static void DrawHand(HDC dc, const POINT points[4], COLORREF fillColour, COLORREF lineColour)
{
    HBRUSH brush;
    HBRUSH previousBrush;
    HPEN   pen;
    HPEN   previousPen;

    brush = CreateSolidBrush(fillColour);
    previousBrush = (HBRUSH)SelectObject(dc, brush);
    pen = CreatePen(PS_SOLID, 1, lineColour);
    previousPen = (HPEN)SelectObject(dc, pen);

    Polygon(dc, points, 4);

    SelectObject(dc, previousPen);
    SelectObject(dc, previousBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

static void DrawNotch(HDC dc, SHORT left, SHORT top, SHORT right, SHORT bottom)
{
    FillRegionWith(dc, CreateRectRgn(left, top, right, bottom), MARK_RED);
    DrawBevelFrame(dc, left, top, right, bottom);
}

void DrawClockFace(HDC dc)
{
    CLOCKTIME time;

    ReadClockTime(&time);
    DrawClockFaceAt(dc, &time);
}

void DrawClockFaceAt(HDC dc, const CLOCKTIME* time)
{
    POINT     minuteHand[4];
    POINT     hourHand[4];
    POINT     offset;
    HBITMAP   previousBitmap;
    HBITMAP   bitmap;
    HBRUSH    brush;
    HRGN      region;
    BITMAP    header;
    double    ringFactor;
    double    theta;
    SHORT     size;
    SHORT     c;
    SHORT     d;
    SHORT     h;
    SHORT     e;
    SHORT     i;

    size = SaverState.clockSize;
    c = (SHORT)(size / 2);

    /* 1. Every point before any drawing. */
    ComputeHandPoints(time, minuteHand, hourHand);

    /* 2. The clock bitmap into the clock context, where the hands are drawn. */
    previousBitmap = (HBITMAP)SelectObject(SaverState.clockDC, SaverState.clockBitmap);

    /* 3. Whatever is not drawn below stays key green and never shows. */
    FillRegionWith(dc, CreateRectRgn(0, 0, size, size), KEY_GREEN);

    /* 4. From now on the animation shows the face. */
    SaverState.firstStep = 0;

    /* 5. The sizes of the hour dots, the notches and the ring, from S. */
    e = (SHORT)((size / 35) / 2);
    d = (SHORT)(size / 20);
    h = (SHORT)(d / 2);
    ringFactor = 1.0 - (double)h / c;

    /* 6. The stone pattern over the dial inside the ring, when asked for. */
    if (ClockSettings.filledDial) {
        bitmap = LoadBitmap(SaverInstance, "PATT");
        brush  = CreatePatternBrush(bitmap);
        region = CreateEllipticRgn(h, h, (SHORT)(size - h), (SHORT)(size - h));
        FillRgn(dc, region, brush);
        DeleteObject(brush);
        DeleteObject(region);
        DeleteObject(bitmap);
    }

    /* 7. A white ring, all but a sliver right of 12, then green over the part
       the seconds have not reached yet, counter-clockwise from 12 to the
       second: what shows grows clockwise from 12. */
    if (ClockSettings.secondHand) {
        DrawRingArc(dc, h, size, c, h, (SHORT)(c + 1), h, RING_WHITE);
        offset = DialOffset(MinuteAngle((SHORT)(30 - time->second)), ringFactor);
        DrawRingArc(dc, h, size, c, h, (SHORT)(c + offset.x), (SHORT)(c + offset.y), KEY_GREEN);
    }

    /* 8. Notches at 6, 3, 12 and 9, red dots at the other hours.  The angle
       is summed step by step, as it always was. */
    theta = 0.0;
    for (i = 0; i < 60; i++) {
        switch (i) {
        case 0:
            DrawNotch(dc, (SHORT)(c - h), (SHORT)(size - d), (SHORT)(c + h), size);
            break;
        case 15:
            DrawNotch(dc, (SHORT)(size - d), (SHORT)(c - h), size, (SHORT)(c + h));
            break;
        case 30:
            DrawNotch(dc, (SHORT)(c - h), 0, (SHORT)(c + h), d);
            break;
        case 45:
            DrawNotch(dc, 0, (SHORT)(c - h), d, (SHORT)(c + h));
            break;
        default:
            if (i % 5 == 0) {
                offset = DialOffset(theta, ringFactor);
                brush  = CreateSolidBrush(MARK_RED);
                region = CreateEllipticRgn((SHORT)(c - e + offset.x), (SHORT)(c - e + offset.y),
                                           (SHORT)(c + e + offset.x), (SHORT)(c + e + offset.y));
                FillRgn(dc, region, brush);
                DeleteObject(brush);
                DeleteObject(region);
            }
            break;
        }
        theta = (1.0 / 60) * FULL_TURN + theta;
    }

    /* 9. The raised band that carries the lettering. */
    DrawBevelFrame(dc, BAND_MARGIN, (SHORT)(c - BAND_TOP_ROW),
                   (SHORT)(size - BAND_MARGIN), (SHORT)(c - BAND_BOTTOM_ROW));
    FillRegionWith(dc, CreateRectRgn(BAND_MARGIN + 1, c - BAND_TOP_ROW + 1,
                                     size - BAND_MARGIN, c - BAND_BOTTOM_ROW),
                   BAND_GREY);

    /* 10. The lettering has no white, so the whole of it is copied. */
    bitmap = LoadBitmap(SaverInstance, "SCHRIFTZUG");
    header.bmWidth  = 0;
    header.bmHeight = 0;
    GetObject(bitmap, sizeof(BITMAP), &header);
    BlitTransparent(dc, bitmap, (SHORT)(c - header.bmWidth / 2),
                    (SHORT)(c - header.bmHeight / 2 - LETTERING_RISE), RGB(255, 255, 255));
    DeleteObject(bitmap);

    /* 11. The hour hand over the minute hand. */
    DrawHand(SaverState.clockDC, minuteHand, ClockHands.minuteFillColor, ClockHands.minuteLineColor);
    DrawHand(SaverState.clockDC, hourHand, ClockHands.hourFillColor, ClockHands.hourLineColor);

    /* 12. Without a clock context nothing was selected and nothing comes
       back; the bitmap is still ours to free at the end, so keep it. */
    previousBitmap = (HBITMAP)SelectObject(SaverState.clockDC, previousBitmap);
    if (previousBitmap != 0)
        SaverState.clockBitmap = previousBitmap;
}
