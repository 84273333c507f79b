/*
 * animation.cpp - the blue gradient and the bouncing clock sprite.
 */
#include <win16.h>

#include "clock.h"

/* The clock sits this far inside the sprite square; wider than a step, so
   each square covers where the clock was a step before and leaves no trail. */
#define SPRITE_MARGIN 5
#define SPRITE_STEP   2

void PaintGradient(HDC dc)
{
    RECT   band;
    HBRUSH brush;
    SHORT  bandHeight;
    SHORT  i;

    /* All 256 bands, whatever the height: what lies below the screen is
       clipped, and below 200 rows the bands are empty. */
    bandHeight = (SHORT)(SaverState.screenHeight / 200);
    for (i = 0; i < 256; i++) {
        SetRect(&band, 0, (SHORT)(i * bandHeight), SaverState.screenWidth,
                (SHORT)((i + 1) * bandHeight));
        brush = CreateSolidBrush(RGB(0, 0, i));
        FillRect(dc, &band, brush);
        DeleteObject(brush);
    }
}

static void SetUpFirstStep(HDC screenDC)
{
    SHORT size;

    PaintGradient(screenDC);

    FillClockHands();

    if (SaverState.screenHeight <= SaverState.screenWidth)
        size = (SHORT)(SaverState.screenHeight / SaverState.clockSizeDivisor);
    else
        size = (SHORT)(SaverState.screenWidth / SaverState.clockSizeDivisor);
    SaverState.clockSize = size;

    SaverState.spriteX = (SHORT)(NextRandom() % (SHORT)(SaverState.screenWidth - size));
    SaverState.spriteY = (SHORT)(NextRandom() % (SHORT)(SaverState.screenHeight - size));

    SaverState.stepX = SPRITE_STEP;
    SaverState.stepY = SPRITE_STEP;
    if (NextRandom() % 2 == 0)
        SaverState.stepX = -SPRITE_STEP;
    if (NextRandom() % 2 == 0)
        SaverState.stepY = -SPRITE_STEP;

    SaverState.clockDC     = CreateCompatibleDC(screenDC);
    SaverState.clockBitmap = CreateCompatibleBitmap(screenDC, size, size);

    SaverState.compositionDC     = CreateCompatibleDC(screenDC);
    SaverState.backgroundDC      = CreateCompatibleDC(screenDC);
    SaverState.compositionBitmap = CreateCompatibleBitmap(screenDC, SaverState.screenWidth,
                                                          SaverState.screenHeight);
    SaverState.backgroundBitmap  = CreateCompatibleBitmap(screenDC, SaverState.screenWidth,
                                                          SaverState.screenHeight);

    SaverState.compositionPreviousBitmap =
        (HBITMAP)SelectObject(SaverState.compositionDC, SaverState.compositionBitmap);
    SaverState.backgroundPreviousBitmap =
        (HBITMAP)SelectObject(SaverState.backgroundDC, SaverState.backgroundBitmap);

    /* Every later step takes the sprite's background from this copy. */
    BitBlt(SaverState.backgroundDC, 0, 0, SaverState.screenWidth, SaverState.screenHeight,
           screenDC, 0, 0, SRCCOPY);

    /* The first face; it clears firstStep, so this never runs again. */
    DrawClockFace(SaverState.clockDC);
}

/* Both tests are strict: a position on a limit stays; one beyond it is set
   onto the limit and turns round. */
void MoveAndBounce(SHORT* position, SHORT* step, SHORT upperLimit)
{
    *position = (SHORT)(*position + *step);
    if (*position > upperLimit) {
        *step = (SHORT)-*step;
        *position = upperLimit;
    }
    if (*position < -SPRITE_MARGIN) {
        *step = (SHORT)-*step;
        *position = -SPRITE_MARGIN;
    }
}

void AnimationStep(HWND window)
{
    HDC   screenDC;
    SHORT size;
    SHORT side;

    SaverState.screenWidth  = (SHORT)GetSystemMetrics(SM_CXSCREEN);
    SaverState.screenHeight = (SHORT)GetSystemMetrics(SM_CYSCREEN);

    screenDC = GetDC(window);

    if (SaverState.firstStep)
        SetUpFirstStep(screenDC);

    size = SaverState.clockSize;
    side = (SHORT)(size + 2 * SPRITE_MARGIN);

    MoveAndBounce(&SaverState.spriteX, &SaverState.stepX,
                  (SHORT)(SaverState.screenWidth - size - SPRITE_MARGIN));
    MoveAndBounce(&SaverState.spriteY, &SaverState.stepY,
                  (SHORT)(SaverState.screenHeight - size - SPRITE_MARGIN));

    /* Compose off screen, so the screen gets the finished square at once. */
    BitBlt(SaverState.compositionDC, 0, 0, side, side,
           SaverState.backgroundDC, SaverState.spriteX, SaverState.spriteY, SRCCOPY);
    BlitTransparent(SaverState.compositionDC, SaverState.clockBitmap,
                    SPRITE_MARGIN, SPRITE_MARGIN, RGB(0, 255, 0));

    BitBlt(screenDC, SaverState.spriteX, SaverState.spriteY, side, side,
           SaverState.compositionDC, 0, 0, SRCCOPY);

    ReleaseDC(window, screenDC);
}
