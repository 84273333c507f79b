/*
 * saverproc.cpp - SCREENSAVERPROC, the saver window's own procedure: the
 * two timers, the gradient on paint, and the clean-up.
 */
#include <win16.h>

#include "clock.h"
#include "defproc.h"
#include "globals.h"
#include "settings.h"

SAVERSTATE SaverState = {
    0, 0,       /* screen size, read at every step */
    0, 2,       /* clock size and its divisor */
    0, 0, 0, 0, /* sprite position and step */
    1,          /* firstStep: the set-up is still to run */
    0, 0, 0, 0, 0, 0, 0, 0,
    0           /* animationTimer */
};

static void FreeSaverObjects(HWND window)
{
    if (SaverState.animationTimer != 0)
        KillTimer(window, AnimationTimerId);
    KillTimer(window, ClockTimerId);

    /* Between faces the clock bitmap is in no context. */
    if (SaverState.clockBitmap)
        DeleteObject(SaverState.clockBitmap);

    if (SaverState.compositionDC)
        SelectObject(SaverState.compositionDC, SaverState.compositionPreviousBitmap);
    if (SaverState.backgroundDC)
        SelectObject(SaverState.backgroundDC, SaverState.backgroundPreviousBitmap);

    if (SaverState.compositionBitmap)
        DeleteObject(SaverState.compositionBitmap);
    if (SaverState.backgroundBitmap)
        DeleteObject(SaverState.backgroundBitmap);

    if (SaverState.clockDC)
        DeleteDC(SaverState.clockDC);
    if (SaverState.compositionDC)
        DeleteDC(SaverState.compositionDC);
    if (SaverState.backgroundDC)
        DeleteDC(SaverState.backgroundDC);
}

LRESULT CALLBACK SCREENSAVERPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    HDC dc;

    /* The start position comes from the generator; seeding it from the tick
       count at every message makes it depend on when the first step runs. */
    SeedRandom(LOWORD(GetTickCount()));

    switch (message) {
    case WM_CREATE:
        LoadResourceTexts();
        ReadClockSettings();
        SaverState.animationTimer = (WORD)SetTimer(window, AnimationTimerId, 50, NULL);
        SetTimer(window, ClockTimerId, 1000, NULL);
        break;

    case WM_DESTROY:
        FreeSaverObjects(window);
        break;

    case WM_PAINT:
        /* The whole window, whatever needs repainting; the next step puts the
           sprite back.  DefWindowProc validates afterwards. */
        dc = GetDC(window);
        PaintGradient(dc);
        ReleaseDC(window, dc);
        break;

    case WM_ERASEBKGND:
        /* Never erased: the gradient covers it, and rows the gradient leaves
           keep what the screen showed. */
        return 0;

    case WM_TIMER:
        if (wParam == AnimationTimerId) {
            AnimationStep(window);
        } else if (wParam == ClockTimerId) {
            /* A tick before the first step finds no clock bitmap yet; the
               set-up draws the first face itself. */
            if (!SaverState.firstStep)
                DrawClockFace(SaverState.clockDC);
        }
        break;
    }

    return DefaultSaverProc(window, message, wParam, lParam);
}
