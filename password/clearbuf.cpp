/*
 * clearbuf.cpp - wiping a buffer that held a password.
 */
#include <win16.h>

#include "password.h"

/* A typed password must not linger on the stack once the handling that read
   it is done.  The writes go through a volatile pointer so that the compiler
   cannot drop them as stores to a buffer nobody reads again. */
void ClearPasswordBuffer(LPSTR buffer, int size)
{
    volatile char* p;
    int i;

    p = buffer;
    for (i = 0; i < size; i++)
        p[i] = 0;
}
