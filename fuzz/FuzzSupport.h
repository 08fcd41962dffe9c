// What every fuzz target shares: a scratch folder of its own, a quiet log, and writing an input to a file for
// the loaders that read files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// A folder made once per process and removed at exit.
const std::string& scratchDir();

// Writes the bytes to scratchDir()/name and returns the path.
std::string writeScratch(const std::string& name, const uint8_t* data, size_t size);

// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::string& path);

// Removes every file in the scratch folder (sub-folders are not made by the targets).
void clearScratch();

// Turns the engine's log off: the loaders log every bad line, which would bury the fuzzer's own output.
void quietLog();

inline std::string_view asText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz

// Every target defines this; libFuzzer calls it, and so does the regression runner.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
