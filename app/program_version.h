// The program's version, written into every recording.
#pragma once

constexpr const char* programVersion = "0.1.0";
