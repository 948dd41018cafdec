#include "platform/debugger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

bool debuggerAttached() {
    // The kernel shows the tracer's process id in the "TracerPid:" line; 0 means none.
    const int file = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (file < 0) return false;
    char status[4096];
    const ssize_t length = read(file, status, sizeof status - 1);
    close(file);
    if (length <= 0) return false;
    status[length] = '\0';
    const char* line = std::strstr(status, "TracerPid:");
    if (line == nullptr) return false;
    return std::strtol(line + std::strlen("TracerPid:"), nullptr, 10) != 0;
}
