/*
 * blit.cpp - BlitTransparent: copies a bitmap onto a context, leaving the
 * context alone wherever the bitmap has the key colour.  Built from two
 * monochrome masks and the raster operations every display driver has.
 */
#include <win16.h>

#include "clock.h"

void BlitTransparent(HDC destinationDC, HBITMAP bitmap, SHORT x, SHORT y, COLORREF keyColour)
{
    BITMAP   header;
    POINT    size;
    HDC      sourceDC;
    HDC      inverseMaskDC;
    HDC      maskDC;
    HDC      workDC;
    HDC      saveDC;
    HBITMAP  inverseMaskBitmap;
    HBITMAP  maskBitmap;
    HBITMAP  workBitmap;
    HBITMAP  saveBitmap;
    HBITMAP  inverseMaskPrevious;
    HBITMAP  maskPrevious;
    HBITMAP  workPrevious;
    HBITMAP  savePrevious;
    COLORREF previousBackground;

    /* 1. The bitmap in a context of its own; DeleteDC lets it go again. */
    sourceDC = CreateCompatibleDC(destinationDC);
    SelectObject(sourceDC, bitmap);

    /* 2. Its size, in the source's (still default) logical units.  A
       missing bitmap (one that could not be made) has no header and no size:
       then every copy below is empty and nothing is drawn. */
    size.x = 0;
    size.y = 0;
    if (GetObject(bitmap, sizeof(BITMAP), &header)) {
        size.x = header.bmWidth;
        size.y = header.bmHeight;
    }
    DPtoLP(sourceDC, &size, 1);

    /* 3. Contexts for the two masks, the work area and the copy. */
    inverseMaskDC = CreateCompatibleDC(destinationDC);
    maskDC        = CreateCompatibleDC(destinationDC);
    workDC        = CreateCompatibleDC(destinationDC);
    saveDC        = CreateCompatibleDC(destinationDC);

    /* 4. Two masks of one bit a pixel, a work area and a copy of the bitmap. */
    inverseMaskBitmap = CreateBitmap(size.x, size.y, 1, 1, NULL);
    maskBitmap        = CreateBitmap(size.x, size.y, 1, 1, NULL);
    workBitmap        = CreateCompatibleBitmap(destinationDC, size.x, size.y);
    saveBitmap        = CreateCompatibleBitmap(destinationDC, size.x, size.y);

    inverseMaskPrevious = (HBITMAP)SelectObject(inverseMaskDC, inverseMaskBitmap);
    maskPrevious        = (HBITMAP)SelectObject(maskDC, maskBitmap);
    workPrevious        = (HBITMAP)SelectObject(workDC, workBitmap);
    savePrevious        = (HBITMAP)SelectObject(saveDC, saveBitmap);

    /* 5. The source measures as the destination does. */
    SetMapMode(sourceDC, GetMapMode(destinationDC));

    /* 6. The bitmap is blacked out below; keep it to put it back. */
    BitBlt(saveDC, 0, 0, size.x, size.y, sourceDC, 0, 0, SRCCOPY);

    /* 7. Colour to monochrome: the background colour becomes 1, so the key
       colour's pixels are the 1s of the mask. */
    previousBackground = SetBkColor(sourceDC, keyColour);
    BitBlt(maskDC, 0, 0, size.x, size.y, sourceDC, 0, 0, SRCCOPY);
    SetBkColor(sourceDC, previousBackground);

    /* 8. The inverse mask: 1 wherever the bitmap is not the key. */
    BitBlt(inverseMaskDC, 0, 0, size.x, size.y, maskDC, 0, 0, NOTSRCCOPY);

    /* 9. to 12. Destination where the key is, black elsewhere; the bitmap
       with black where the key is; the two laid together. */
    BitBlt(workDC, 0, 0, size.x, size.y, destinationDC, x, y, SRCCOPY);
    BitBlt(workDC, 0, 0, size.x, size.y, maskDC, 0, 0, SRCAND);
    BitBlt(sourceDC, 0, 0, size.x, size.y, inverseMaskDC, 0, 0, SRCAND);
    BitBlt(workDC, 0, 0, size.x, size.y, sourceDC, 0, 0, SRCPAINT);

    /* 13. One copy to the destination, so nothing half-done shows. */
    BitBlt(destinationDC, x, y, size.x, size.y, workDC, 0, 0, SRCCOPY);

    /* 14. The bitmap as it was. */
    BitBlt(sourceDC, 0, 0, size.x, size.y, saveDC, 0, 0, SRCCOPY);

    /* 15. The bitmaps out of their contexts, and freed. */
    SelectObject(inverseMaskDC, inverseMaskPrevious);
    DeleteObject(inverseMaskBitmap);
    SelectObject(maskDC, maskPrevious);
    DeleteObject(maskBitmap);
    SelectObject(workDC, workPrevious);
    DeleteObject(workBitmap);
    SelectObject(saveDC, savePrevious);
    DeleteObject(saveBitmap);

    /* 16. The contexts freed, the source's letting the bitmap go. */
    DeleteDC(workDC);
    DeleteDC(inverseMaskDC);
    DeleteDC(maskDC);
    DeleteDC(saveDC);
    DeleteDC(sourceDC);
}
