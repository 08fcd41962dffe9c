/*
 * Hands out folder paths fixed at build time and makes scratch folders.
 */
#include "tests/support/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testing_support {

std::string sourceDir() {
    return QUILLORA_SOURCE_DIR;
}
std::string binaryDir() {
    return QUILLORA_BINARY_DIR;
}
std::string resourceDir() {
    return QUILLORA_RESOURCE_DIR;
}

TempDir::TempDir() {
    // mkdtemp replaces the six X's in place, so the string must be writable.
    std::string pattern = (std::filesystem::temp_directory_path() / "quillora-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code, a failed removal cannot throw from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace testing_support
