// The bitmap-font reader and its layout: any .fnt text gives a font or nothing, and any text lays out in a
// font that loaded, in every alignment, with and without a line width.
#include "engine/internal/BMFont.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const std::string_view input = fuzz::asText(data, size);
    // The text to lay out is what follows the last line of the file, or the whole input.
    const size_t cut = input.rfind('\n');
    const std::optional<engine::BMFont> font = engine::parseBMFont(input, "fuzz.fnt");
    if (!font)
        return 0;
    const std::u32string text =
        engine::decodeUtf8(cut == std::string_view::npos ? input : input.substr(cut + 1));
    for (engine::TextHAlignment align :
         {engine::TextHAlignment::LEFT, engine::TextHAlignment::CENTER, engine::TextHAlignment::RIGHT}) {
        engine::layoutBMFont(*font, text, align);
        engine::layoutBMFont(*font, text, align, 40.f);
    }
    return 0;
}
