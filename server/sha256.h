// SHA-256 through OpenSSL's libcrypto: the players' tokens are kept only as this hash, and a
// recording is known again by it.
#pragma once

#include <string>

// The 64 lower-case hex digits of the SHA-256 of bytes.
std::string sha256Hex(const std::string& bytes);
