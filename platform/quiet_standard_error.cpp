/*
 * The constructor points descriptor 2 at /dev/null and keeps a close-on-exec duplicate of the
 * original in kept; the destructor puts it back, or does nothing if the swap failed.
 */
#include "platform/quiet_standard_error.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

QuietStandardError::QuietStandardError() : kept(-1) {
    // Flushed first so text buffered earlier still reaches the real standard error.
    std::fflush(stderr);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0) return;  // then the diagnostics simply show
    kept = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (kept >= 0 && dup2(nowhere, STDERR_FILENO) < 0) {
        close(kept);
        kept = -1;
    }
    close(nowhere);
}

QuietStandardError::~QuietStandardError() {
    if (kept < 0) return;
    std::fflush(stderr);
    dup2(kept, STDERR_FILENO);
    close(kept);
}
