/*
 * Makes the standard streams unbuffered and writes each warning as one fwrite of the prefix, the
 * formatted text and a newline.
 */
#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <string>

namespace {
constexpr char warningPrefix[] = "warning: ";
}  // namespace

void openConsole() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    std::ios::sync_with_stdio(true);
}

void printWarning(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list measuring;
    va_copy(measuring, arguments);
    // A copy of the arguments is used to measure the text, since a va_list can be consumed only
    // once.
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    std::string line = warningPrefix;
    if (length > 0) {
        const size_t start = line.size();
        // The extra byte takes the NUL that vsnprintf writes and then becomes the newline: "hi"
        // gives "warning: hi\n".
        line.resize(start + static_cast<size_t>(length) + 1);
        std::vsnprintf(&line[start], static_cast<size_t>(length) + 1, format, arguments);
        line.back() = '\n';
    } else {
        line += '\n';
    }
    va_end(arguments);
    std::fwrite(line.data(), 1, line.size(), stderr);
}
