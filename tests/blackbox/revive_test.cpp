// The revive, played on the built program: stage 1 with a goal of 90 is flown through its bar pairs past
// the first world change by a pilot that reads the scene dump, then the finger is held until the thread
// leaves through the top. What the desktop's simulated video does next (--video) decides the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Json.h"
#include "tests/support/Paths.h"
#include "tests/support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using testing_support::centre;
using testing_support::childByTag;
using testing_support::find;
using testing_support::findButton;
using testing_support::findClass;
using testing_support::findFrame;
using testing_support::JsonValue;
using testing_support::Point;

constexpr float kHeight = 480.f;
constexpr int kSeed = 41;
constexpr int kFadeFrames = 70;   // the longest screen change with room to spare
constexpr int kPlanFrames = 150;  // touches planned from one look at the scene
constexpr int kHeadTag = 51;      // the stage's first child under this tag is the head, the rest the rope
constexpr int kBarTag = 101;
constexpr int kScoreTag = 8;
constexpr int kHelpTag = 9;
constexpr int kEndingTag = 15;
constexpr int kReviveTag = 16;
constexpr int kScoreToPass = 31;    // one world change behind, so one revive in stock
constexpr int kVideoFrames = 62;    // the desktop video reports one second after it is asked for
constexpr int kOverlayFrames = 40;  // from the end of a run to its overlay, with room to spare

const JsonValue* findText(const JsonValue& root, const std::string& text) {
    return find(root, [&](const JsonValue& n) { return n["text"].asString() == text; });
}

int score(const JsonValue& root) {
    const JsonValue* label = childByTag(findClass(root, "GameScene"), kScoreTag);
    return label ? std::stoi((*label)["text"].asString()) : -1;
}

// The head, its speed and the coming openings, in the stage layer's own coordinates.
struct StageView {
    Point head;
    float velocity = 0.f;
    struct Pair {
        float right;
        float middle;  // of the opening
    };
    std::vector<Pair> pairs;
};

std::optional<StageView> readStage(const JsonValue& root) {
    const JsonValue* stage = findClass(root, "Stage1Layer");
    if (!stage)
        return std::nullopt;
    std::vector<Point> rope;
    std::vector<const JsonValue*> bars;
    for (const JsonValue& child : (*stage)["children"].asArray()) {
        const int tag = static_cast<int>(child["tag"].asNumber());
        const Point at{static_cast<float>(child["position"][0].asNumber()),
                       static_cast<float>(child["position"][1].asNumber())};
        if (tag == kHeadTag)
            rope.push_back(at);
        else if (tag == kBarTag)
            bars.push_back(&child);
    }
    if (rope.size() < 3 || bars.size() % 2 != 0 || bars.empty())
        return std::nullopt;
    StageView view;
    view.head = rope.front();
    view.velocity = rope.back().y - rope[rope.size() - 2].y;
    for (size_t i = 0; i + 1 < bars.size(); i += 2) {
        const JsonValue& upper = *bars[i];
        const JsonValue& lower = *bars[i + 1];
        const float x = static_cast<float>(upper["position"][0].asNumber());
        const float w = static_cast<float>(upper["box"][2].asNumber());
        const float upperBottom =
            static_cast<float>(upper["position"][1].asNumber() - upper["box"][3].asNumber() / 2);
        const float lowerTop =
            static_cast<float>(lower["position"][1].asNumber() + lower["box"][3].asNumber() / 2);
        view.pairs.push_back({x + w / 2, (upperBottom + lowerTop) / 2});
    }
    return view;
}

class ReviveRunTest : public testing_support::ProgramRun {
protected:
    ReviveRunTest() : ProgramRun(kSeed) {}

    void SetUp() override {
        ProgramRun::SetUp();
        // Two clears of stage 1: a goal of 90, worlds at 30 and 60.
        writeRecords({{"IsTutorialDone", "bool", "true"},
                      {"ClearCount_1", "int", "2"},
                      {"UnlockedStage", "int", "2"}});
    }

    // Runs the program from the starting records to the end of `frames` and reads its scene dump.
    JsonValue runTo(int frames, const char* video = "succeed") {
        return ProgramRun::runTo(frames, {"--video", video});
    }

    // Touches for the frames after `frame`: a climb and fall towards the middle of the next opening, by the
    // head's own rules of motion.
    void planFlight(int frame, const StageView& stage, int frames) {
        float y = stage.head.y;
        float x = stage.head.x;
        float v = stage.velocity;
        for (int k = 1; k <= frames; ++k) {
            const StageView::Pair* next = nullptr;
            for (const auto& pair : stage.pairs) {
                if (pair.right + 3.f < x)
                    continue;
                if (!next || pair.right < next->right)
                    next = &pair;
            }
            const float target = next ? next->middle : kHeight / 2;
            const float error = target - y;
            const float stopping = 5.f * v * v + std::fabs(v);
            const bool press =
                error > 0.f ? !(v > 0.f && stopping >= error) : (v < 0.f && stopping >= -error);
            hold(frame + k, press);
            v += press ? 0.1f : -0.1f;
            y += v;
            x += 2.f;
        }
    }
    void hold(int frame, bool press) {
        if (press == touching_)
            return;
        touch(frame, press ? "down" : "up");
        touching_ = press;
    }

    // Title → stage select → stage 1 → its card; answers the frame the run starts.
    int startStageOne() {
        JsonValue scene = runTo(2);
        const JsonValue* stageButton = findButton(scene, "title_btn_stage_jp.png");
        EXPECT_NE(stageButton, nullptr);
        if (!stageButton)
            return 0;
        tap(3, centre(*stageButton));
        scene = runTo(3 + kFadeFrames);
        const JsonValue* first = childByTag(childByTag(findClass(scene, "SelectScene"), 2), 1);
        EXPECT_NE(first, nullptr);
        if (!first)
            return 0;
        int frame = 4 + kFadeFrames;
        tap(frame, centre(*first));
        frame += kFadeFrames;
        scene = runTo(frame);
        EXPECT_EQ((*childByTag(findClass(scene, "GameScene"), 7))["text"].asString(), "/90");
        tap(frame + 1, {160.f, 240.f});
        return frame + 20;
    }

    // Flies from `frame` until the score reaches `target`; answers the frame it got there, 0 if the run
    // ended first.
    int flyUntil(int frame, int target) {
        for (int stretch = 0; stretch < 80; ++stretch) {
            const JsonValue scene = runTo(frame);
            if (score(scene) >= target)
                return frame;
            const JsonValue* game = findClass(scene, "GameScene");
            if (!game || childByTag(game, kEndingTag) || childByTag(game, kReviveTag)) {
                ADD_FAILURE() << "the run ended at frame " << frame << " with " << score(scene);
                return 0;
            }
            const auto stage = readStage(scene);
            if (!stage) {
                ADD_FAILURE() << "no stage at frame " << frame;
                return 0;
            }
            planFlight(frame, *stage, kPlanFrames);
            frame += kPlanFrames;
        }
        ADD_FAILURE() << "the score did not reach " << target;
        return 0;
    }

    // Past the world change, the finger held until the thread leaves through the top; answers the first
    // frame seen with the revive layer shown (0 when it never is), its dump in `scene`.
    int dieWithAReviveInStock(JsonValue& scene, const char* video = "succeed") {
        // The flight there does not depend on the video, so one program's tests share it.
        static std::vector<std::string> flownScript;
        static int flownTo = 0;
        static bool flownTouching = false;
        if (flownTo == 0) {
            const int start = startStageOne();
            const int reached = start ? flyUntil(start, kScoreToPass) : 0;
            if (reached == 0)
                return 0;
            flownScript = script_;
            flownTo = reached;
            flownTouching = touching_;
        }
        script_ = flownScript;
        touching_ = flownTouching;
        const int frame = flownTo;
        hold(frame + 1, true);
        for (int look = frame + 20; look <= frame + 300; look += 20) {
            scene = runTo(look, video);
            const JsonValue* game = findClass(scene, "GameScene");
            if (!game || childByTag(game, kEndingTag))
                return 0;
            if (childByTag(game, kReviveTag)) {
                // The finger comes up over the layer; the layer has its own touches.
                hold(look + 1, false);
                return look;
            }
        }
        return 0;
    }
};

TEST_F(ReviveRunTest, AWatchedVideoRevivesTheRunAndItGoesOn) {
    JsonValue scene;
    const int shown = dieWithAReviveInStock(scene);
    ASSERT_NE(shown, 0) << "a death past a world change offers the revive";
    const JsonValue* game = findClass(scene, "GameScene");
    ASSERT_NE(game, nullptr);
    const JsonValue* revive = childByTag(game, kReviveTag);
    ASSERT_NE(revive, nullptr);
    EXPECT_EQ((*revive)["class"].asString(), "ReviveLayer");
    EXPECT_EQ(childByTag(game, kEndingTag), nullptr);
    const int atDeath = score(scene);
    EXPECT_GE(atDeath, kScoreToPass);
    EXPECT_NE(findText(*revive, "ステージクリアまで\nあと " + std::to_string(90 - atDeath)), nullptr);
    EXPECT_EQ(count("host.txt", "getIsVideoAvailable()"), 1);
    EXPECT_EQ(count("host.txt", "showAdVideo()"), 0);

    // The disk, then the video plays a second and its reports come back.
    int frame = shown + 2;
    tap(frame, centre(*childByTag(revive, 3)));
    frame += kVideoFrames + 5;
    scene = runTo(frame);
    game = findClass(scene, "GameScene");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(childByTag(game, kReviveTag), nullptr);
    EXPECT_EQ(childByTag(game, kEndingTag), nullptr);
    const JsonValue* card = childByTag(game, kHelpTag);
    ASSERT_NE(card, nullptr) << "the revive card";
    EXPECT_NE(findFrame(*card, "help_warning_jp.png"), nullptr);
    const std::vector<std::string> host = lines("host.txt");
    const auto shownAt = std::find(host.begin(), host.end(), "showAdVideo()");
    ASSERT_NE(shownAt, host.end());
    ASSERT_GE(host.end() - shownAt, 3);
    EXPECT_EQ(*(shownAt + 1), "<- didVideoAdShowFinish(true)");
    EXPECT_EQ(*(shownAt + 2), "<- reportVideoAdClosed()");
    EXPECT_EQ(count("log.txt", "didVideoAdShowFinish"), 1);
    EXPECT_EQ(count("log.txt", "reportVideoAdClosed"), 1);
    EXPECT_EQ(count("log.txt", "timer is end."), 0);

    // The card's tap brings the thread back where it died; once it moves again the pilot flies on and scores.
    tap(frame + 1, {160.f, 240.f});
    frame += 80;
    scene = runTo(frame);
    EXPECT_EQ(score(scene), atDeath);
    EXPECT_EQ(findClass(scene, "HelpLayer"), nullptr);
    const std::vector<std::string> log = lines("log.txt");
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("player (", 0) == 0; }),
              1)
        << "one revive animation";
    frame = flyUntil(frame, atDeath + 3);
    ASSERT_NE(frame, 0) << "the revived run goes on";
    scene = runTo(frame);
    EXPECT_EQ(childByTag(findClass(scene, "GameScene"), kEndingTag), nullptr);
    EXPECT_EQ(record("PlayCount_1"), "") << "the run has not ended";
}

TEST_F(ReviveRunTest, AClosedVideoEndsTheRunWithItsFailureShown) {
    JsonValue scene;
    const int shown = dieWithAReviveInStock(scene, "close");
    ASSERT_NE(shown, 0);
    const JsonValue* revive = childByTag(findClass(scene, "GameScene"), kReviveTag);
    ASSERT_NE(revive, nullptr);
    tap(shown + 2, centre(*childByTag(revive, 3)));

    const int closed = shown + 2 + kVideoFrames + 5;
    scene = runTo(closed, "close");
    const JsonValue* game = findClass(scene, "GameScene");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(childByTag(game, kReviveTag), nullptr);
    const JsonValue* ending = childByTag(game, kEndingTag);
    ASSERT_NE(ending, nullptr);
    EXPECT_NE(findFrame(*ending, "main_gameover_jp.png"), nullptr);
    EXPECT_NE(findText(scene, "動画視聴に失敗しました"), nullptr) << "over the ending for a moment";
    EXPECT_EQ(count("host.txt", "showAdVideo()"), 1);
    EXPECT_EQ(count("host.txt", "<- reportVideoAdClosed()"), 1);
    EXPECT_EQ(count("host.txt", "<- didVideoAdShowFinish(true)"), 0);
    EXPECT_EQ(record("PlayCount_1"), "1");

    scene = runTo(closed + 140, "close");
    EXPECT_NE(findText(scene, "動画視聴に失敗しました"), nullptr) << "still up to be read";
    scene = runTo(closed + 180, "close");
    EXPECT_EQ(findText(scene, "動画視聴に失敗しました"), nullptr);
    EXPECT_NE(childByTag(findClass(scene, "GameScene"), kEndingTag), nullptr);
}

TEST_F(ReviveRunTest, WithNoVideoTheDeathGoesStraightToTheEnding) {
    JsonValue scene;
    EXPECT_EQ(dieWithAReviveInStock(scene, "none"), 0);
    const JsonValue* game = findClass(scene, "GameScene");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(findClass(scene, "ReviveLayer"), nullptr);
    EXPECT_NE(childByTag(game, kEndingTag), nullptr);
    EXPECT_NE(findFrame(*childByTag(game, kEndingTag), "main_gameover_jp.png"), nullptr);
    EXPECT_EQ(count("host.txt", "getIsVideoAvailable()"), 1);
    EXPECT_EQ(count("host.txt", "showAdVideo()"), 0);
}

}  // namespace
