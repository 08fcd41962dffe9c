#include "app/web/Page.h"

#include <emscripten.h>

#include <cctype>

// clang-format off
EM_JS(void, quillora_page_language, (char* out, int size), {
    var asked = new URLSearchParams(window.location.search).get("lang");
    var tag = asked || (navigator.languages && navigator.languages[0]) || navigator.language || "";
    stringToUTF8(tag, out, size);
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

void notifyFirstFrame() {
    quillora_first_frame();
}

void showPageError(const std::string& message) {
    quillora_page_error(message.c_str());
}

}  // namespace app::web
