// The string table: each text in both languages with the same placeholders, picked by the device's language,
// and the language frames picked the same way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/GameText.h"
#include "engine/Device.h"

namespace {

// The printf conversions of a pattern, in order ("%d", "%s"); "%%" is no conversion.
std::vector<std::string> conversions(const std::string& pattern) {
    std::vector<std::string> out;
    // Written as i + 1 < size so that an empty pattern ends the loop at once, and a lone "%" at
    // the end is never read past.
    for (size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] != '%')
            continue;
        if (pattern[i + 1] != '%')
            out.push_back(pattern.substr(i, 2));
        // Skips the character after the "%" in both cases. Otherwise the second half of "%%d"
        // would be taken for a conversion.
        ++i;
    }
    return out;
}

bool hasJapanese(const std::string& text) {
    // Every Japanese character is three bytes in UTF-8, led by 0xE3 (kana, punctuation) or 0xE4-0xE9
    // (kanji) or 0xEF (full-width forms).
    for (unsigned char c : text) {
        // The byte must be unsigned: as a signed char it would be negative and never reach 0xE3.
        // Continuation bytes stop at 0xBF, so only lead bytes can match.
        if (c >= 0xE3 && c <= 0xEF)
            return true;
    }
    return false;
}

class GameTextTest : public ::testing::Test {
protected:
    // The language override outlives the test that set it and would decide the texts of the next
    // one.
    void TearDown() override { engine::Device::clearOverrides(); }
};

TEST_F(GameTextTest, EveryEntryHasBothLanguagesWithTheSamePlaceholders) {
    ASSERT_FALSE(GameText::entries().empty());
    for (const GameTextEntry& entry : GameText::entries()) {
        SCOPED_TRACE(entry.japanese);
        ASSERT_NE(entry.english, nullptr);
        EXPECT_STRNE(entry.english, "");
        // Both languages are filled with the same arguments in the same order, so a swapped or
        // missing conversion would print the wrong value or read a wrong type.
        EXPECT_EQ(conversions(entry.japanese), conversions(entry.english));
        EXPECT_FALSE(hasJapanese(entry.english)) << entry.english;
    }
}

TEST_F(GameTextTest, TheJapaneseTextsAreTheGamesOwn) {
    const struct {
        TextId id;
        const char* japanese;
    } cases[] = {
        {TextId::StageName, "ステージ%d"},
        {TextId::GoalMessage, "目指せスコア\n%d"},
        {TextId::BestMessage, "自己ベスト\n%d"},
        {TextId::HighScoreMessage, "目指せハイスコア"},
        {TextId::PointsToClear, "ステージクリアまで\nあと %d"},
        {TextId::VideoFailed, "動画視聴に失敗しました"},
        {TextId::GameTitle, "ピルネト"},
        {TextId::ShareAppAndroid, "Android アプリゲーム「%s」 #%s %s"},
        {TextId::ShareScoreIPhone, "iPhone アプリゲーム「%s」 ステージ%dでスコア%d突破！！ #%s %s"},
    };
    // The flag asks for Japanese outright, so the device's language plays no part here.
    for (const auto& c : cases)
        EXPECT_STREQ(GameText::get(c.id, true), c.japanese);
}

TEST_F(GameTextTest, TheDevicesLanguagePicksTheText) {
    // A locale such as "ja_JP.UTF-8" counts as Japanese. Everything else falls back to English,
    // Chinese included.
    const struct {
        const char* language;
        const char* stage;
        const char* frame;
    } cases[] = {
        {"ja", "ステージ3", "main_clear_jp.png"}, {"ja_JP.UTF-8", "ステージ3", "main_clear_jp.png"},
        {"en", "STAGE 3", "main_clear_en.png"},   {"fr", "STAGE 3", "main_clear_en.png"},
        {"zh", "STAGE 3", "main_clear_en.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(engine::Device::setLanguageOverride(c.language));
        EXPECT_EQ(GameText::format(TextId::StageName, 3), c.stage);
        EXPECT_EQ(GameText::frameName("main_clear_%s.png"), c.frame);
    }
}

TEST_F(GameTextTest, FormatFillsEveryPlaceholder) {
    ASSERT_TRUE(engine::Device::setLanguageOverride("en"));
    // The arguments go in pattern order: title, stage, score, hashtag, link.
    EXPECT_EQ(GameText::format(TextId::ShareScoreAndroid, "Quillora", 3, 30, "Quillora", "https://x/"),
              "Android game \"Quillora\": stage 3, past 30 points!! #Quillora https://x/");
    EXPECT_EQ(GameText::format(TextId::HighScoreMessage), "Go for a high score!");
    ASSERT_TRUE(engine::Device::setLanguageOverride("ja"));
    EXPECT_EQ(GameText::format(TextId::PointsToClear, 58), "ステージクリアまで\nあと 58");
}

TEST_F(GameTextTest, AFrameNameWithoutALanguageStaysAsItIs) {
    EXPECT_EQ(GameText::frameName("main_rope.png", true), "main_rope.png");
    // Only the language part is filled in. The "%d" stays in the name for the caller to fill with
    // a number.
    EXPECT_EQ(GameText::frameName("select_btn_text_%d_%s.png", false), "select_btn_text_%d_en.png");
    EXPECT_EQ(GameText::frameName("", true), "");
}

}  // namespace
