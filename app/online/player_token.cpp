/*
 * Reads, checks and makes the file that holds the player's token. isPlayerToken is the single test
 * of a token's text. readPlayerToken reads the file and fails quietly. loadOrMakePlayerToken reads
 * it the same way; when no token comes of it, it draws 16 random bytes, writes them as 32 hex
 * digits and a newline, and limits the file to its owner.
 */
#include "app/online/player_token.h"

#include <sys/random.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/atomic_file.h"
#include "platform/bounded_read.h"
#include "platform/user_folders.h"

bool isPlayerToken(const std::string& text) {
    if (text.size() != playerTokenDigits) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

bool readPlayerToken(const std::string& path, std::string* token) {
    std::string text;
    std::string error;
    // The bound of 33 bytes leaves room for the 32 digits and the one newline the file is written
    // with; the error line is dropped here.
    if (readFileBounded(path, playerTokenDigits + 1, &text, &error) != BoundedRead::Read) {
        return false;
    }
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!isPlayerToken(text)) return false;
    *token = text;
    return true;
}

bool loadOrMakePlayerToken(const std::string& path, std::string* token, std::string* warning,
                           std::string* error) {
    std::string text;
    const BoundedRead read = readFileBounded(path, playerTokenDigits + 1, &text, error);
    // Missing and TooLarge both fall through to making a new token; only a file read whole that
    // holds no token is warned of.
    if (read == BoundedRead::Failed) return false;
    if (read == BoundedRead::Read) {
        if (!text.empty() && text.back() == '\n') text.pop_back();
        if (isPlayerToken(text)) {
            *token = text;
            return true;
        }
        *warning = "The player's token " + path + " is damaged; a new one is made";
    }
    uint8_t bits[playerTokenDigits / 2];
    if (getrandom(bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits)) {
        *error = std::string("Cannot make the player's token: ") + std::strerror(errno);
        return false;
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string made;
    // Each byte gives two digits, high half first: the byte 0x3c gives "3c".
    for (const uint8_t bit : bits) {
        made += digits[bit >> 4];
        made += digits[bit & 0xF];
    }
    // slash > 0 keeps a bare file name, or one directly in the root, from making any folder.
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash), error)) {
        return false;
    }
    if (!writeFileAtomically(path, made + "\n", error)) return false;
    // Only the player reads it: another user of the machine could send games in their name.
    chmod(path.c_str(), S_IRUSR | S_IWUSR);
    *token = made;
    return true;
}
