/*
 * scramble.cpp - the password scramble.
 *
 * Passwords are never kept as typed.  Every password we store and every entry
 * we compare with it goes through ScramblePassword, and we compare the
 * scrambled forms.  Each step may only write bytes that are safe in an INI
 * file, so the result never holds a line break, a bracket or an equals sign
 * that would confuse CONTROL.INI, and never a NUL that would shorten it.
 */
#include <win16.h>

#include "password.h"

/* Whether a byte may stand in a value of CONTROL.INI. */
static BOOL IsIniSafe(BYTE value)
{
    if (value <= 0x20)
        return FALSE;
    if (value <= 0x7E)
        return value != '=' && value != '[' && value != ']';
    if (value <= 0x90)
        return FALSE;
    if (value <= 0x92)
        return TRUE;
    if (value <= 0x9F)
        return FALSE;
    return TRUE;
}

/* One step: XOR with the low byte of value, but only when the result is
   still INI-safe; otherwise the byte stays as it was. */
void XorIfIniSafe(BYTE* byte, int value)
{
    BYTE result;

    result = (BYTE)(*byte ^ (BYTE)(value & 0xFF));
    if (IsIniSafe(result))
        *byte = result;
}

/* A forward pass and then a backward pass; each position is mixed with the
   length, its own position and its already rewritten neighbour, the first
   position of a pass with the length and EndMixChar.  Each step is tested on
   its own, so the order of the steps matters. */
void ScrambleString(LPSTR text)
{
    BYTE* bytes;
    int length;
    int j;

    bytes = (BYTE*)text;
    length = lstrlen(text);
    if (length == 0)
        return;

    XorIfIniSafe(&bytes[0], length);
    XorIfIniSafe(&bytes[0], EndMixChar);
    for (j = 1; j < length; j++) {
        XorIfIniSafe(&bytes[j], length);
        XorIfIniSafe(&bytes[j], j);
        XorIfIniSafe(&bytes[j], bytes[j - 1]);
    }

    if (length < 2)
        return;

    XorIfIniSafe(&bytes[length - 1], length);
    XorIfIniSafe(&bytes[length - 1], EndMixChar);
    for (j = length - 2; j >= 0; j--) {
        XorIfIniSafe(&bytes[j], length);
        XorIfIniSafe(&bytes[j], j);
        XorIfIniSafe(&bytes[j], bytes[j + 1]);
    }
}

/* Upper-case first, so that the password does not depend on letter case. */
void ScramblePassword(LPSTR text)
{
    AnsiUpper(text);
    ScrambleString(text);
}
