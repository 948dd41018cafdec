// Standard streams of the game's console. Called once, as the first statement of the program.
#pragma once

// Makes standard output and error unbuffered, so every line shows at once, and keeps the C++
// streams synchronised with them. On Linux the console is the terminal the game was started from.
void openConsole();
