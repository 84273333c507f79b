/*
 * random.cpp - the pseudo-random generator of the sprite's start: 0 to
 * 32767, the classic linear congruential step, so that the same seed gives
 * the same numbers on every machine.
 */
#include <win16.h>

#include "clock.h"

static DWORD RandomSeed = 1;

void SeedRandom(WORD seed)
{
    RandomSeed = seed;
}

int NextRandom(void)
{
    RandomSeed = RandomSeed * 1103515245UL + 12345UL;
    return (int)((RandomSeed >> 16) & 0x7FFF);
}
