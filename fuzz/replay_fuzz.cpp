// The replay reader: any text is refused with a message, or gives a replay that writes back out and reads in
// again to the same text.
#include <cstdlib>

#include "app/Replay.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const app::ReplayResult first = app::parseReplay(fuzz::asText(data, size), "fuzz");
    if (!first.replay) {
        if (first.error.empty())
            std::abort();  // a refusal must say why
        return 0;
    }
    const std::string written = app::formatReplay(*first.replay);
    const app::ReplayResult again = app::parseReplay(written, "again");
    if (!again.replay || app::formatReplay(*again.replay) != written)
        std::abort();  // what the program writes, it must read back the same
    return 0;
}
