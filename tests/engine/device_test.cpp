/*
 * Checks how the device's language and platform are found: from locale environment variables or a
 * fixed default, unless an override is in force. Both the environment and the overrides belong to
 * the whole process, so the fixture saves and clears them before a test and restores them after.
 * Tests then set a full environment through one helper, or an override, and read the answer back.
 */
#include "engine/Device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Device;
using engine::LanguageType;

// Listed from highest to lowest priority. The saved values and the arguments of setLocale are
// matched to these names by index, so the order must stay the same in all three.
constexpr const char* kLocaleVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// Clears the locale variables for each test and puts them back after.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kLocaleVariables) {
            const char* value = std::getenv(name);
            // An empty optional marks a variable that was not set, so that it is removed again
            // afterwards and not restored as an empty one.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        Device::clearOverrides();
    }
    // GoogleTest calls this even after a failed ASSERT, so a broken test does not leave its locale
    // to the next one.
    void TearDown() override {
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) {
                setenv(kLocaleVariables[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(kLocaleVariables[i]);
            }
        }
        Device::clearOverrides();
    }

    // Writes all four variables on each call, with null meaning unset, so nothing is left over
    // from the previous case.
    static void setLocale(const char* language, const char* all, const char* messages, const char* lang) {
        const char* values[] = {language, all, messages, lang};
        for (int i = 0; i < 4; ++i) {
            if (values[i]) {
                setenv(kLocaleVariables[i], values[i], 1);
            } else {
                unsetenv(kLocaleVariables[i]);
            }
        }
    }

    std::vector<std::optional<std::string>> saved_;
};

TEST_F(DeviceTest, LanguageComesFromTheFirstLocaleVariableSet) {
    struct Case {
        const char* language;
        const char* all;
        const char* messages;
        const char* lang;
        LanguageType expected;
    };
    // The first group varies LANG alone to cover case, territory, encoding and modifier suffixes.
    // The later rows set several variables to show which one wins: LANGUAGE before LC_ALL, then
    // LC_MESSAGES, then LANG. LANGUAGE may hold a list, of which the first entry counts, so
    // "ja:en" is Japanese.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, LanguageType::ENGLISH},
        {nullptr, nullptr, nullptr, "ja_JP.UTF-8", LanguageType::JAPANESE},
        {nullptr, nullptr, nullptr, "ja", LanguageType::JAPANESE},
        {nullptr, nullptr, nullptr, "JA_jp", LanguageType::JAPANESE},
        {nullptr, nullptr, nullptr, "ja_JP@cjknarrow", LanguageType::JAPANESE},
        {nullptr, nullptr, nullptr, "en_US.UTF-8", LanguageType::ENGLISH},
        {nullptr, nullptr, nullptr, "en_GB", LanguageType::ENGLISH},
        {nullptr, nullptr, nullptr, "C", LanguageType::ENGLISH},
        {nullptr, nullptr, nullptr, "C.UTF-8", LanguageType::ENGLISH},
        {nullptr, nullptr, nullptr, "POSIX", LanguageType::ENGLISH},
        {nullptr, nullptr, nullptr, "fr_FR.UTF-8", LanguageType::FRENCH},
        {nullptr, nullptr, nullptr, "zh_CN.UTF-8", LanguageType::CHINESE},
        {nullptr, nullptr, nullptr, "pt_BR", LanguageType::PORTUGUESE},
        {nullptr, nullptr, nullptr, "xx_YY", LanguageType::OTHER},
        {nullptr, nullptr, nullptr, "jav_ID", LanguageType::OTHER},  // not a prefix match for "ja"
        {nullptr, nullptr, "ja_JP.UTF-8", "en_US.UTF-8", LanguageType::JAPANESE},
        {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", "en_US.UTF-8", LanguageType::JAPANESE},
        {nullptr, "en_US.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", LanguageType::ENGLISH},
        {"ja:en", "en_US.UTF-8", nullptr, "en_US.UTF-8", LanguageType::JAPANESE},
        {"en:ja", nullptr, nullptr, "ja_JP.UTF-8", LanguageType::ENGLISH},
        {"", "", "", "ja_JP.UTF-8", LanguageType::JAPANESE},  // empty variables count as unset
    };
    for (const Case& c : cases) {
        // Prints a dash for an unset variable, which keeps it apart from an empty one in a failure
        // message.
        SCOPED_TRACE(std::string("LANGUAGE=") + (c.language ? c.language : "-") +
                     " LC_ALL=" + (c.all ? c.all : "-") + " LC_MESSAGES=" + (c.messages ? c.messages : "-") +
                     " LANG=" + (c.lang ? c.lang : "-"));
        setLocale(c.language, c.all, c.messages, c.lang);
        EXPECT_EQ(Device::getCurrentLanguage(), c.expected);
    }
}

TEST_F(DeviceTest, OverrideWinsOverTheEnvironmentUntilCleared) {
    setLocale(nullptr, nullptr, nullptr, "en_US.UTF-8");
    ASSERT_TRUE(Device::setLanguageOverride("ja"));
    EXPECT_EQ(Device::getCurrentLanguage(), LanguageType::JAPANESE);
    EXPECT_EQ(Device::getCurrentLanguageCode(), "ja");

    // The environment now says the opposite of the override, so the answer shows which of them was
    // used.
    setLocale(nullptr, nullptr, nullptr, "ja_JP.UTF-8");
    ASSERT_TRUE(Device::setLanguageOverride("en"));
    EXPECT_EQ(Device::getCurrentLanguage(), LanguageType::ENGLISH);
    EXPECT_EQ(Device::getCurrentLanguageCode(), "en");

    EXPECT_FALSE(Device::setLanguageOverride("klingon"));
    EXPECT_EQ(Device::getCurrentLanguage(), LanguageType::ENGLISH) << "a refused override changes nothing";

    ASSERT_TRUE(Device::setLanguageOverride(""));
    EXPECT_EQ(Device::getCurrentLanguage(), LanguageType::JAPANESE);
}

TEST_F(DeviceTest, UnknownLanguageHasNoCode) {
    setLocale(nullptr, nullptr, nullptr, "xx_YY");
    EXPECT_EQ(Device::getCurrentLanguageCode(), "");
}

TEST_F(DeviceTest, PlatformIsDesktopLinuxUnlessOverridden) {
    EXPECT_EQ(Device::getTargetPlatform(), engine::kPlatformLinux);
    // The number itself is pinned here and in the table below, so renumbering a platform constant
    // fails the test.
    EXPECT_EQ(engine::kPlatformLinux, 1);
    struct Case {
        const char* name;
        int expected;
    };
    // Desktop comes last, after other overrides, to show that it can be asked for by name and
    // replaces the one before.
    const Case cases[] = {
        {"android", 3}, {"iphone", 4}, {"ipad", 5}, {"web", 8}, {"desktop", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Device::setPlatformOverride(c.name));
        EXPECT_EQ(Device::getTargetPlatform(), c.expected);
    }
}

TEST_F(DeviceTest, UnknownPlatformNameIsRefused) {
    // Starts from a platform other than the default, so a refused name that reset the override
    // would be noticed.
    ASSERT_TRUE(Device::setPlatformOverride("ipad"));
    // Names must match exactly: a capital letter or a trailing space is enough for a refusal.
    for (const char* name : {"windows", "Android", "", "iphone "}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Device::setPlatformOverride(name));
        EXPECT_EQ(Device::getTargetPlatform(), engine::kPlatformIPad);
    }
}

}  // namespace
