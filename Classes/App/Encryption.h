// A small text utility kept beside the records: XOR of every byte with the low byte of a value.
#pragma once

#include <string>

class Encryption {
public:
    Encryption() = delete;

    // Same length as `text` (zero bytes included); a null text gives an empty result. Applying it twice with
    // the same value gives the text back.
    static std::string xorCalc(int value, const char* text);
};
