/*
 * Looks up texts by id in one fixed table and picks the Japanese or English column. The calls
 * without a language argument ask the device each time and pass the answer to their two-argument
 * forms, so no language is cached. format adds printf-style filling on top of get, while frameName
 * works on picture names and does not touch the table.
 */
#include "App/GameText.h"

#include <cstdarg>
#include <cstdio>

#include "engine/Device.h"
#include "engine/Log.h"

namespace {

// The Japanese texts are the game's originals; the English ones keep their placeholders in the same order.
const std::vector<GameTextEntry> kEntries = {
    {TextId::GameTitle, "ピルネト", "Quillora"},
    {TextId::StageName, "ステージ%d", "STAGE %d"},
    {TextId::GoalMessage, "目指せスコア\n%d", "Target score\n%d"},
    {TextId::BestMessage, "自己ベスト\n%d", "Your best\n%d"},
    {TextId::HighScoreMessage, "目指せハイスコア", "Go for a high score!"},
    {TextId::PointsToClear, "ステージクリアまで\nあと %d", "To clear the stage:\n%d more"},
    {TextId::VideoFailed, "動画視聴に失敗しました", "The video could not be played"},
    {TextId::ShareAppAndroid, "Android アプリゲーム「%s」 #%s %s", "Android game \"%s\" #%s %s"},
    {TextId::ShareAppIPhone, "iPhone アプリゲーム「%s」 #%s %s", "iPhone game \"%s\" #%s %s"},
    {TextId::ShareScoreAndroid, "Android アプリゲーム「%s」 ステージ%dでスコア%d突破！！ #%s %s",
     "Android game \"%s\": stage %d, past %d points!! #%s %s"},
    {TextId::ShareScoreIPhone, "iPhone アプリゲーム「%s」 ステージ%dでスコア%d突破！！ #%s %s",
     "iPhone game \"%s\": stage %d, past %d points!! #%s %s"},
};

const GameTextEntry* find(TextId id) {
    // A linear search by id, so the order of the table is free; with a duplicate id the first
    // entry would win.
    for (const GameTextEntry& entry : kEntries) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

}  // namespace

bool GameText::isJapanese() {
    return engine::Device::getCurrentLanguage() == engine::LanguageType::JAPANESE;
}

const char* GameText::get(TextId id) {
    return get(id, isJapanese());
}

const char* GameText::get(TextId id, bool japanese) {
    const GameTextEntry* entry = find(id);
    if (!entry) {
        engine::log("GameText: no text %d", static_cast<int>(id));
        // An empty text instead of null lets callers, format among them, use the result unchecked.
        return "";
    }
    return japanese ? entry->japanese : entry->english;
}

std::string GameText::format(TextId id, ...) {
    const char* pattern = get(id);
    va_list args;
    va_start(args, id);
    va_list measure;
    // vsnprintf uses up the list it is given, so the measuring pass gets its own copy and the
    // writing pass the original.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, pattern, measure);
    va_end(measure);
    std::string text;
    if (length > 0) {
        // The measured length leaves out the terminator. "STAGE %d" with 12 measures 8, is written
        // into 9 bytes and cut back to 8. An empty or failed measurement leaves the text empty.
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), pattern, args);
        text.resize(static_cast<size_t>(length));
    }
    va_end(args);
    return text;
}

std::string GameText::frameName(const std::string& pattern) {
    return frameName(pattern, isJapanese());
}

std::string GameText::frameName(const std::string& pattern, bool japanese) {
    std::string name = pattern;
    // Plain replacement of the first "%s", not printf, so other percent signs in a name stay as
    // they are.
    const size_t at = name.find("%s");
    if (at != std::string::npos)
        name.replace(at, 2, japanese ? "jp" : "en");
    return name;
}

const std::vector<GameTextEntry>& GameText::entries() {
    return kEntries;
}
