// The scripted-input parser: any text is either refused with a message naming a line, or gives events whose
// frames never go backwards.
#include <cstdlib>

#include "app/InputScript.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const app::InputScriptResult result = app::parseInputScript(fuzz::asText(data, size), "fuzz");
    if (!result.events) {
        if (result.error.empty())
            std::abort();  // a refusal must say why
        return 0;
    }
    int last = 0;
    for (const app::ScriptEvent& e : *result.events) {
        if (e.frame < last)
            std::abort();
        last = e.frame;
    }
    return 0;
}
