#include "app/web/Page.h"

#include <emscripten.h>

#include <cctype>

// clang-format off
EM_JS(void, quillora_page_language, (char* out, int size), {
    var asked = new URLSearchParams(window.location.search).get("lang");
    var tag = asked || (navigator.languages && navigator.languages[0]) || navigator.language || "";
    stringToUTF8(tag, out, size);
});

// The value's length, or -1 when the address has no such parameter; the value itself when it fits `size`.
EM_JS(int, quillora_page_parameter, (const char* name, char* out, int size), {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (value === null) return -1;
    stringToUTF8(value, out, size);
    return lengthBytesUTF8(value);
});

EM_JS(void, quillora_first_frame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});

EM_JS(void, quillora_page_error, (const char* message), {
    var text = UTF8ToString(message);
    console.error("quillora: " + text);
    if (Module.onError) Module.onError(text);
});
// clang-format on

namespace app::web {

std::string gameLanguage(const std::string& tag) {
    std::string language;
    for (char c : tag) {
        if (!std::isalpha(static_cast<unsigned char>(c)))
            break;
        language += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return language == "ja" ? "ja" : "en";
}

std::string pageLanguage() {
    char tag[64] = {};
    quillora_page_language(tag, int(sizeof tag));
    return gameLanguage(tag);
}

std::optional<std::string> pageParameter(const std::string& name) {
    // No parameter of ours is this long; a longer one keeps its start and a mark that no parser takes.
    constexpr size_t kLongest = 256;
    std::string value(kLongest + 1, '\0');
    const int length = quillora_page_parameter(name.c_str(), value.data(), int(value.size()));
    if (length < 0)
        return std::nullopt;
    if (size_t(length) > kLongest) {
        value.resize(kLongest);
        return value + "...";
    }
    value.resize(size_t(length));
    return value;
}

void notifyFirstFrame() {
    quillora_first_frame();
}

void showPageError(const std::string& message) {
    quillora_page_error(message.c_str());
}

}  // namespace app::web
