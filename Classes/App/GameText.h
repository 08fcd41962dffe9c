// The words the game shows, in the player's language: Japanese on a device set to Japanese, English on
// every other. Texts come from one table so each has its pair; pictures with words come in a "_jp" and an
// "_en" frame, picked the same way.
#pragma once

#include <string>
#include <vector>

enum class TextId {
    GameTitle,          // the game's name, as the share texts spell it
    StageName,          // %d: stage number
    GoalMessage,        // %d: the goal
    BestMessage,        // %d: the stored best
    HighScoreMessage,   // the challenge run's message before there is a best
    PointsToClear,      // %d: points still missing to the goal
    VideoFailed,        // the rewarded video did not play to its end
    ShareAppAndroid,    // %s title, %s hash tag, %s store link
    ShareAppIPhone,     // the same, for an iPhone or iPad
    ShareScoreAndroid,  // %s title, %d stage, %d score, %s hash tag, %s store link
    ShareScoreIPhone,   // the same, for an iPhone or iPad
};

struct GameTextEntry {
    TextId id;
    const char* japanese;
    const char* english;
};

class GameText {
public:
    GameText() = delete;

    // True when the device's language is Japanese.
    static bool isJapanese();
    static const char* get(TextId id);
    static const char* get(TextId id, bool japanese);
    // The text filled in like printf (the caller passes what the entry's comment lists).
    static std::string format(TextId id, ...);
    // A frame pattern with one "%s" where the language goes ("main_clear_%s.png" -> "main_clear_en.png");
    // a pattern without "%s" comes back as it is.
    static std::string frameName(const std::string& pattern);
    static std::string frameName(const std::string& pattern, bool japanese);
    // Every entry, for the checks of the table itself.
    static const std::vector<GameTextEntry>& entries();
};
