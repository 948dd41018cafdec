// Standard streams of the game's console. Called once, as the first statement of the program.
#pragma once

// Makes standard output and error unbuffered, so every line shows at once, and keeps the C++
// streams synchronised with them. On Linux the console is the terminal the game was started from.
void openConsole();

// Writes one line "warning: <text>" to standard error, the text formatted as by printf, in one
// write so that lines from several threads never mix. For trouble the program carries on after.
void printWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
