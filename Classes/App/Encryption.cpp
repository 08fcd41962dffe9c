/*
 * XORs a copy of the text, up to its terminator, with one key byte; values 0x141 and 0x41 give
 * equal results.
 */
#include "App/Encryption.h"

#include <cstring>

std::string Encryption::xorCalc(int value, const char* text) {
    if (!text)
        return {};
    const auto key = static_cast<unsigned char>(value & 0xff);
    std::string result(text, std::strlen(text));
    for (char& c : result)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ key);
    return result;
}
