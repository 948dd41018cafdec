// Stands in for emscripten's header where a piece of the page is built for a test on the desktop:
// each function the page would give in JavaScript is declared only, and the test defines it.
#pragma once

#define EM_JS(returns, name, parameters, ...) returns name parameters
