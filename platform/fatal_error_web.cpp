// The browser's way of giving up: the message on standard error, which the page shows in place
// of the game (web/shell.html), then the end of the program with status 1. A page has no window
// of its own to own a box, and no process to signal.
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/fatal_error.h"

namespace {
std::atomic<bool> failing{false};
}  // namespace

void setFatalErrorOwner(void*) {}

void setFatalErrorBoxAllowed(bool) {}

void fatalError(const char* message) {
    std::fprintf(stderr, "%s\n", message);
    // Failing again while giving up (in a destructor run by exit) ends at once.
    if (failing.exchange(true)) std::_Exit(1);
    std::exit(1);
}
