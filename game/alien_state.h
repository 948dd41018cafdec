// AlienState: what an alien is doing this frame.
#pragma once

#include <cstdint>

enum AlienState : int32_t {
    InFormation = 0,  // at its home slot, swaying with the formation
    Arcing = 1,       // swinging out along a half circle
    Diving = 2,       // flying at its aim point beside the ship, firing
    Returning = 3,    // dropping from above the top edge back into its slot
    Destroyed = 4,    // not drawn; its explosion burns out, then it leaves the chain
};
