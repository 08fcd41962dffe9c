/*
 * Works out the player's language and the platform to answer as. Both take an override first;
 * without one, the language comes from the environment and the platform is the desktop. Locale
 * names and override codes pass through the same knownLanguage() lookup, so both accept the same
 * spellings. The overrides live in one shared object, where an empty optional means not set.
 */
#include "engine/Device.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "engine/Log.h"

namespace engine {

namespace {

struct LanguageCode {
    std::string_view code;
    LanguageType language;
};

// Read in both directions, from code to language and back, so each language needs one row. OTHER
// has none, which is why its code comes out empty.
constexpr LanguageCode kLanguages[] = {
    {"en", LanguageType::ENGLISH}, {"ja", LanguageType::JAPANESE}, {"zh", LanguageType::CHINESE},
    {"ko", LanguageType::KOREAN},  {"fr", LanguageType::FRENCH},   {"de", LanguageType::GERMAN},
    {"it", LanguageType::ITALIAN}, {"es", LanguageType::SPANISH},  {"pt", LanguageType::PORTUGUESE},
    {"nl", LanguageType::DUTCH},   {"ru", LanguageType::RUSSIAN},  {"pl", LanguageType::POLISH},
    {"tr", LanguageType::TURKISH}, {"ar", LanguageType::ARABIC},
};

struct PlatformName {
    std::string_view name;
    int platform;
};

constexpr PlatformName kPlatforms[] = {
    {"desktop", kPlatformLinux}, {"android", kPlatformAndroid}, {"iphone", kPlatformIPhone},
    {"ipad", kPlatformIPad},     {"web", kPlatformWeb},
};

struct Overrides {
    std::optional<LanguageType> language;
    std::optional<int> platform;
};

Overrides& overrides() {
    static Overrides o;
    return o;
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// "ja_JP.UTF-8@x" -> "ja"; LANGUAGE may hold a list ("ja:en"), of which the first counts.
std::string languagePart(std::string_view locale) {
    // Without a colon, find() gives npos and substr() keeps the whole string.
    locale = locale.substr(0, locale.find(':'));
    std::string out;
    for (const char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@')
            break;
        out += lower(c);
    }
    return out;
}

// Nullopt means an unknown code, so that callers can choose between refusing it and answering
// OTHER.
std::optional<LanguageType> knownLanguage(const std::string& locale) {
    const std::string code = languagePart(locale);
    // "C.UTF-8" is cut and lowered to "c" and counts as English, as does a name with nothing
    // before its first separator.
    if (code.empty() || code == "c" || code == "posix")
        return LanguageType::ENGLISH;
    for (const LanguageCode& entry : kLanguages) {
        if (entry.code == code)
            return entry.language;
    }
    return std::nullopt;
}

}  // namespace

LanguageType Device::languageFromLocale(const std::string& locale) {
    return knownLanguage(locale).value_or(LanguageType::OTHER);
}

LanguageType Device::getCurrentLanguage() {
    if (overrides().language)
        return *overrides().language;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable that is not empty decides, even if its language is unknown:
        // LANGUAGE="xx" with LANG="ja_JP" gives OTHER, not Japanese.
        if (value && value[0] != '\0')
            return languageFromLocale(value);
    }
    return LanguageType::ENGLISH;
}

std::string Device::getCurrentLanguageCode() {
    const LanguageType language = getCurrentLanguage();
    for (const LanguageCode& entry : kLanguages) {
        if (entry.language == language)
            return std::string(entry.code);
    }
    return {};
}

bool Device::setLanguageOverride(const std::string& code) {
    // Must come before the lookup, which would take the empty string for English and set an
    // override instead of clearing it.
    if (code.empty()) {
        overrides().language.reset();
        return true;
    }
    const std::optional<LanguageType> language = knownLanguage(code);
    if (!language) {
        log("Device: unknown language '%s'", code.c_str());
        // An earlier override stays in force.
        return false;
    }
    overrides().language = language;
    return true;
}

int Device::getTargetPlatform() {
    return overrides().platform.value_or(kPlatformLinux);
}

bool Device::setPlatformOverride(const std::string& name) {
    for (const PlatformName& entry : kPlatforms) {
        // Compared exactly, unlike language codes: "iPad" is refused.
        if (entry.name == name) {
            overrides().platform = entry.platform;
            return true;
        }
    }
    log("Device: unknown platform '%s'", name.c_str());
    return false;
}

void Device::clearOverrides() {
    overrides() = Overrides{};
}

}  // namespace engine
