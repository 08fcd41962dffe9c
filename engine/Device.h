// What the game asks about the machine: the player's language and the platform it answers as.
#pragma once

#include <string>

namespace engine {

enum class LanguageType {
    ENGLISH,
    JAPANESE,
    CHINESE,
    KOREAN,
    FRENCH,
    GERMAN,
    ITALIAN,
    SPANISH,
    PORTUGUESE,
    DUTCH,
    RUSSIAN,
    POLISH,
    TURKISH,
    ARABIC,
    OTHER,
};

// The classic platform numbers that the game compares getTargetPlatform() with.
constexpr int kPlatformWindows = 0;
constexpr int kPlatformLinux = 1;
constexpr int kPlatformMac = 2;
constexpr int kPlatformAndroid = 3;
constexpr int kPlatformIPhone = 4;
constexpr int kPlatformIPad = 5;
// A page in a browser (the classic number of an emscripten build).
constexpr int kPlatformWeb = 8;

class Device {
public:
    Device() = delete;

    // The override if one is set, else the first of LANGUAGE, LC_ALL, LC_MESSAGES, LANG that is set;
    // "C", "POSIX" and nothing at all mean English.
    static LanguageType getCurrentLanguage();
    // Two-letter code of getCurrentLanguage(), "" for OTHER.
    static std::string getCurrentLanguageCode();
    // A language code or locale name ("ja", "en", "ja_JP.UTF-8"); "" clears the override. False, and no
    // change, for a name that is no language we know.
    static bool setLanguageOverride(const std::string& code);
    // The language a locale name or code stands for (OTHER for unknown ones).
    static LanguageType languageFromLocale(const std::string& locale);

    // kPlatformLinux on this desktop, unless overridden.
    static int getTargetPlatform();
    // "desktop", "android", "iphone", "ipad" or "web"; false, and no change, for any other name.
    static bool setPlatformOverride(const std::string& name);
    static void clearOverrides();
};

}  // namespace engine
