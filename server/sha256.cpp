/*
 * Hashes bytes with OpenSSL's one-shot EVP_Digest and writes each digest byte as two lower-case
 * hex digits, high nibble first; a failed digest returns an empty string.
 */
#include "server/sha256.h"

#include <openssl/evp.h>

std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        return std::string();
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}
