#include "app/frame_pacer.h"

FramePacer::FramePacer(int64_t counterFrequency, bool presentWaitsForDisplay)
    : framePeriod(counterFrequency / 60),
      presentWaitsForDisplay(presentWaitsForDisplay),
      scheduled(0) {}

int64_t FramePacer::nextFrameStart(int64_t now) {
    if (presentWaitsForDisplay) return now;
    // A fixed schedule keeps the average at 60 a second; after a stall (a slow frame, a box on
    // screen) the schedule starts afresh instead of racing to catch up.
    if (scheduled == 0 || now - scheduled > framePeriod) {
        scheduled = now + framePeriod;
        return scheduled;
    }
    scheduled += framePeriod;
    return scheduled > now ? scheduled : now;
}
