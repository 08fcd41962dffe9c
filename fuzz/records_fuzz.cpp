// The records store: any file is loaded (or kept aside), and what a flush writes reads back to the same
// records: a second load and flush writes the same bytes.
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/UserDefault.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Loads the file at `path` as the game would at start-up, then writes the records back; the written bytes, or
// nothing when the store refused to write.
std::optional<std::string> loadAndFlush(const std::string& path) {
    engine::UserDefault::reset();
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setFilePath(path);
    store->setIntegerForKey("Quillora_LaunchCount", 1);
    if (!store->flush())
        return std::nullopt;
    return fuzz::readFile(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    fuzz::clearScratch();
    const std::string path = fuzz::writeScratch("UserDefault.xml", data, size);
    const std::optional<std::string> first = loadAndFlush(path);
    if (first) {
        const std::optional<std::string> second = loadAndFlush(path);
        if (!second || *second != *first)
            std::abort();  // the round trip lost or changed a record
    }
    engine::UserDefault::reset();
    return 0;
}
