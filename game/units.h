// Unit conversions of the game's movement code. Each is the float constant the arithmetic has
// always used, so that results stay the same bit for bit.
#pragma once

// Frame times come in milliseconds; timers and rates are in seconds.
constexpr float secondsPerMillisecond = 0.001f;

// The alien's arc turns degrees into radians with this one float factor. Particles turn their
// heading differently on purpose (in double precision, by way of half turns): each burst's exact
// pattern depends on that rounding, so the two are not merged.
constexpr float radiansPerDegree = 0.017453292f;
