// Whether a debugger is watching the game, for work that only a debugger benefits from.
#pragma once

// Called by the thread wrapper's setName before it names a thread. True while a tracer (a
// debugger) is attached to the process.
bool debuggerAttached();
