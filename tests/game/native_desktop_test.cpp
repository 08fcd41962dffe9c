// Without a Java VM the native interface goes to the desktop host, which writes every call as one line of
// the host log and puts shared text on the clipboard.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Native/NativeInterface.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/platform/JniHelper.h"
#include "host/desktop/AdPlaceholder.h"
#include "host/desktop/DesktopHost.h"
#include "tests/support/Paths.h"

namespace {

// A missing file and an empty one both give an empty list, so a check for no lines does not tell
// them apart.
std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class NativeDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With a Java VM the calls would not go to the desktop host, and nothing below would hold.
        ASSERT_EQ(engine::JniHelper::getJavaVM(), nullptr);
        engine::setLogToStderr(false);
        // The engine's log goes to a file so that logText() can compare complaints word for word.
        // It is separate from the host log, which holds only the calls.
        ASSERT_TRUE(engine::setLogFile(dir_.file("log.txt")));
        ASSERT_TRUE(host_.setLogPath(hostLog()));
        NativeInterface::setHost(&host_);
    }
    void TearDown() override {
        // NativeInterface was given the address of a member that is about to be destroyed, so it
        // is detached first. The log file is closed before the folder object goes.
        NativeInterface::setHost(nullptr);
        engine::setLogFile("");
        engine::setLogToStderr(true);
    }

    std::string hostLog() const { return dir_.file("host.log"); }
    std::vector<std::string> hostLines() const { return readLines(hostLog()); }
    std::string logText() const { return readText(dir_.file("log.txt")); }

    // Members are destroyed in reverse order, so the host goes before the folder that holds its
    // log. Keep dir_ declared first.
    testing_support::TempDir dir_;
    DesktopHost host_;
};

struct CallCase {
    std::function<void()> call;
    const char* line;
};

// The line carries the host's method name, which can differ from the one called: leaderBoard() is
// written as showAllLeaderBoard() and leaderBoardAndroid(10) as showLeaderBoard(10).
TEST_F(NativeDesktopTest, EveryCallIsOneLineWithTheHostMethodsName) {
    const CallCase cases[] = {
        {[] { NativeInterface::launchTwitter("text"); }, "launchTwitter(\"text\")"},
        {[] { NativeInterface::launchTwitterWithImage("look", "/tmp/a b.png"); },
         "launchTwitterWithImage(\"look\", \"/tmp/a b.png\")"},
        {[] { NativeInterface::launchReview(); }, "launchReview()"},
        {[] { NativeInterface::getCanAdRectSplashShow(); }, "getCanAdRectSplashShow()"},
        {[] { NativeInterface::showIconAd(2); }, "showIconAd(2)"},
        {[] { NativeInterface::showAdSplash(1); }, "showAdSplash(1)"},
        {[] { NativeInterface::leaderBoard(); }, "showAllLeaderBoard()"},
        {[] { NativeInterface::leaderBoardAndroid(10); }, "showLeaderBoard(10)"},
        {[] { NativeInterface::reportScoreAndroid(12, 0); }, "reportScore(12, 0)"},
        {[] { NativeInterface::reportScoreAndroid(-1, 3); }, "reportScore(-1, 3)"},
        {[] { NativeInterface::reportAchievementAndroid(6); }, "reportAchievement(6)"},
        {[] { NativeInterface::sendStartTracking(99999); }, "sendStartTracking(99999)"},
        {[] { NativeInterface::sendClearTracking(4); }, "sendClearTracking(4)"},
    };
    std::vector<std::string> expected;
    for (const CallCase& c : cases) {
        c.call();
        // The expected list grows with each call and the whole file is compared, so a call that
        // wrote two lines or disturbed an earlier one would fail at once.
        expected.push_back(c.line);
        // Written at once, so a program that dies still leaves every line.
        EXPECT_EQ(hostLines(), expected);
    }
    EXPECT_EQ(logText(), "");
}

// These two are settled without writing to the host log: the first has a fixed answer of true
// here, and opening an address leaves no line.
TEST_F(NativeDesktopTest, AnswersWithoutTheHostWriteNothing) {
    EXPECT_TRUE(NativeInterface::getNeedToDisplayAd());
    NativeInterface::launchUrl("https://example.com/");
    EXPECT_TRUE(hostLines().empty());
}

struct QuoteCase {
    const char* name;
    const char* text;
    const char* quoted;
};

TEST_F(NativeDesktopTest, TextIsQuotedWithCEscapesAndKeepsItsUtf8) {
    // The expected texts are raw strings, so each backslash in them is a real character of the
    // output. Newline and tab get short escapes, while a carriage return becomes the four
    // characters \x0d. Bytes that are not valid UTF-8 are escaped one by one: in "\xC3(" the lead
    // byte has no continuation, so it is escaped and the bracket stays. ED A0 80 has the shape of
    // a character but encodes a surrogate, so all three bytes are escaped.
    const QuoteCase cases[] = {
        {"plain", "Stage 3!", R"("Stage 3!")"},
        {"empty", "", R"("")"},
        {"quote", "say \"hi\"", R"("say \"hi\"")"},
        {"backslash", "a\\b", R"("a\\b")"},
        {"newline and tab", "two\nlines\tand", R"("two\nlines\tand")"},
        {"other control bytes", "\r\x01\x1f\x7f", R"("\x0d\x01\x1f\x7f")"},
        {"japanese", "ステージ3クリア！", R"("ステージ3クリア！")"},
        {"emoji", "\xF0\x9F\x8E\x89!", "\"\xF0\x9F\x8E\x89!\""},
        {"not utf-8", "\xC3(\xFF", R"("\xc3(\xff")"},
        {"encoded surrogate", "\xED\xA0\x80", R"("\xed\xa0\x80")"},
        {"truncated", "ok\xE3\x81", R"("ok\xe3\x81")"},
    };
    for (const QuoteCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DesktopHost::quote(c.text), c.quoted);
    }
    // The same quoting through a real call: the line break in the text is escaped, which keeps the
    // call on one line of the log.
    NativeInterface::launchTwitter("line\n\"two\"");
    EXPECT_EQ(hostLines(), std::vector<std::string>{R"(launchTwitter("line\n\"two\""))"});
}

TEST_F(NativeDesktopTest, ADesktopHasNoRectangleAdUnlessOneIsSimulated) {
    EXPECT_FALSE(NativeInterface::getCanAdRectSplashShow());
    host_.setCanAdRectSplashShow(true);
    EXPECT_TRUE(NativeInterface::getCanAdRectSplashShow());
    host_.setCanAdRectSplashShow(false);
    EXPECT_FALSE(NativeInterface::getCanAdRectSplashShow());
    // Each question is logged whatever its answer, and changing the simulated answer is not, which
    // makes three lines.
    EXPECT_EQ(hostLines().size(), 3u);
}

// The stand-in comes with the prompt's icon-ad placement and goes with any other, and only when simulated.
TEST_F(NativeDesktopTest, TheSimulatedAdDrawsALabelledStandInWhileThePromptIsOpen) {
    engine::Director* director = engine::Director::getInstance();
    // The fixture does not touch the Director, so this test prepares it and resets it again at the
    // end.
    director->reset();
    director->setFrameSize(engine::Size(640, 960));
    director->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::FIXED_WIDTH);
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    director->mainLoop(nullptr);

    NativeInterface::showIconAd(4);
    EXPECT_EQ(scene->getChildByTag(desktop_ad::kTagPlaceholder), nullptr) << "no ad on a plain desktop";

    host_.setCanAdRectSplashShow(true);
    NativeInterface::showIconAd(4);
    // Asked for twice on purpose: a repeated request must leave a single card. The children are
    // counted below because a lookup by tag returns one match and would hide a second.
    NativeInterface::showIconAd(4);
    const engine::Node* card = scene->getChildByTag(desktop_ad::kTagPlaceholder);
    ASSERT_NE(card, nullptr);
    size_t cards = 0;
    for (const engine::Node* child : scene->getChildren())
        cards += child->getTag() == desktop_ad::kTagPlaceholder ? 1 : 0;
    EXPECT_EQ(cards, 1u);
    // The phone's 300 x 250 band, centred, 70 points above the bottom: clear of the prompt's buttons.
    const engine::Rect box = card->getBoundingBox();
    // The window is 320 points wide, so a card of 300 leaves (320 - 300) / 2 = 10 on each side.
    // From 70 with a height of 250 it reaches up to 320.
    EXPECT_FLOAT_EQ(box.origin.x, 10.f);
    EXPECT_FLOAT_EQ(box.origin.y, 70.f);
    EXPECT_FLOAT_EQ(box.size.width, 300.f);
    EXPECT_FLOAT_EQ(box.size.height, 250.f);
    EXPECT_GT(card->getLocalZOrder(), 16) << "over every overlay of a run";

    // The ad is still simulated at this point, so it is the change of placement alone that removes
    // the card.
    NativeInterface::showIconAd(2);
    EXPECT_EQ(scene->getChildByTag(desktop_ad::kTagPlaceholder), nullptr);
    director->reset();
}

TEST_F(NativeDesktopTest, ReportsBackAreMarked) {
    NativeInterface::showIconAd(0);
    // A report coming back to the game shares the file with the calls, in order, and the arrow
    // tells the two directions apart.
    host_.logReport("didVideoAdShowFinish(true)");
    EXPECT_EQ(hostLines(), (std::vector<std::string>{"showIconAd(0)", "<- didVideoAdShowFinish(true)"}));
}

// Either argument being null stops the call before it reaches the host. The log names the method
// that was dropped.
TEST_F(NativeDesktopTest, AMissingTextIsLoggedAndNotWritten) {
    NativeInterface::launchTwitter(nullptr);
    NativeInterface::launchTwitterWithImage("text", nullptr);
    EXPECT_TRUE(hostLines().empty());
    EXPECT_EQ(logText(),
              "NativeInterface: launchTwitter was not called: no text\n"
              "NativeInterface: launchTwitterWithImage was not called: no text\n");
}

TEST_F(NativeDesktopTest, ANewLogPathStartsAnEmptyFileAndAnEmptyOneWritesNowhere) {
    NativeInterface::showIconAd(1);
    // Setting the same path again empties the file, so the first call is gone. An empty path,
    // further down, succeeds too: it turns writing off and leaves the old file as it was.
    ASSERT_TRUE(host_.setLogPath(hostLog()));
    NativeInterface::showIconAd(2);
    EXPECT_EQ(hostLines(), std::vector<std::string>{"showIconAd(2)"});
    ASSERT_TRUE(host_.setLogPath(""));
    NativeInterface::showIconAd(3);
    EXPECT_EQ(hostLines(), std::vector<std::string>{"showIconAd(2)"});
}

TEST_F(NativeDesktopTest, AnUnwritableLogIsReportedAndCallsGoOn) {
    // The folders do not exist and are not created, so opening fails and is reported through both
    // the result and the log.
    EXPECT_FALSE(host_.setLogPath(dir_.file("no/such/folder/host.log")));
    EXPECT_NE(
        logText().find("DesktopHost: Cannot write the host log " + dir_.file("no/such/folder/host.log")),
        std::string::npos);
    host_.setCanAdRectSplashShow(true);
    NativeInterface::showIconAd(1);
    // The answer still comes from the host, so losing the log does not change what the game is
    // told.
    EXPECT_TRUE(NativeInterface::getCanAdRectSplashShow());
}

TEST_F(NativeDesktopTest, WithNoHostACallIsLoggedAndQuestionsAnswerFalse) {
    // This is also the state TearDown leaves behind. A call without a host must be survivable: it
    // is logged by name, and a question answers false.
    NativeInterface::setHost(nullptr);
    NativeInterface::showIconAd(1);
    EXPECT_FALSE(NativeInterface::getCanAdRectSplashShow());
    EXPECT_TRUE(hostLines().empty());
    EXPECT_EQ(logText(),
              "NativeInterface: No host to take showIconAd\n"
              "NativeInterface: No host to take getCanAdRectSplashShow\n");
}

TEST_F(NativeDesktopTest, SharingPutsTheTextOnTheClipboardWhenVideoIsUp) {
    // Video has not been started yet, so there is no clipboard to write to. The call must still
    // pass and be logged.
    NativeInterface::launchTwitter("headless: no clipboard, no failure");
    // SDL picks its video driver when the subsystem starts, so the variable must be set before
    // that. The dummy driver needs no display.
    ASSERT_EQ(SDL_setenv("SDL_VIDEODRIVER", "dummy", 1), 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const char* shared = "ステージ3クリア！ 😀 https://example.com/";
    NativeInterface::launchTwitter(shared);
    char* clipboard = SDL_GetClipboardText();
    EXPECT_STREQ(clipboard, shared);
    // SDL hands the caller a copy to free, so each text is released before the pointer is used
    // again.
    SDL_free(clipboard);
    NativeInterface::launchTwitterWithImage("with image", "/tmp/shot.png");
    clipboard = SDL_GetClipboardText();
    // Only the text is put on the clipboard; the image path appears in the log line alone.
    EXPECT_STREQ(clipboard, "with image");
    SDL_free(clipboard);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Three shares, three lines: the one made before video was up counts as well.
    EXPECT_EQ(hostLines().size(), 3u);
}

}  // namespace
