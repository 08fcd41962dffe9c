// What a test needs to know of a PNG the program wrote: its size and whether it shows anything.
#pragma once

#include <cstddef>
#include <string>

namespace testing_support {

struct PngInfo {
    bool loaded = false;
    int width = 0;
    int height = 0;
    size_t distinctColors = 0;  // counted up to 256; 1 means a blank picture
};

PngInfo inspectPng(const std::string& path);

}  // namespace testing_support
