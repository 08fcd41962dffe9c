// What the game asks of the page around it: the player's language, and telling it when the game shows
// (the loading bar goes) or cannot start (a message takes the canvas's place).
#pragma once

#include <optional>
#include <string>

namespace app::web {

// The language the page asks for (?lang=ja or ?lang=en), else the browser's first language; a tag
// such as "ja-JP" gives its language. The game knows "ja" and "en": any other language is "en".
std::string pageLanguage();
// The language of a browser language tag, as above.
std::string gameLanguage(const std::string& tag);

// One parameter of the page's address (?name=value), decoded; empty when the address has none of that name.
std::optional<std::string> pageParameter(const std::string& name);

void notifyFirstFrame();
void showPageError(const std::string& message);

}  // namespace app::web
