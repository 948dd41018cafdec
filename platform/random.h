// The game's own random numbers: the same 15-bit sequence on every platform, so a seeded game
// always plays the same (the C library's rand() returns 31 bits here and other ranges elsewhere).
#pragma once

// The sequence is the calling thread's own.

// Restarts the sequence; until the first call the sequence runs as if seeded with 1.
void seedRandom(unsigned seed);

// Where the sequence stands: seedRandom(randomState()) later goes on from here, so that a second
// game played in between (the title's demonstration) leaves the first one's sequence as it was.
unsigned randomState();

// Next draw, 0 to 32767.
int nextRandom();

// Next draw scaled into [0, 1] by 1/32767, in 32-bit float.
float randomUnit();
