// Whole games of the built program, run headless with a seed and an input script, judged by what it writes:
// the debug log, the host log, the stored records and the scene dump. The ordinary run is flown through the
// bar pairs by a pilot that reads the scene dump, plans the next stretch of touches and runs again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Json.h"
#include "tests/support/Paths.h"
#include "tests/support/PngInfo.h"
#include "tests/support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using testing_support::centre;
using testing_support::childByTag;
using testing_support::find;
using testing_support::findButton;
using testing_support::findClass;
using testing_support::JsonValue;
using testing_support::Point;

constexpr float kHeight = 480.f;
constexpr int kSeed = 29;
constexpr int kFadeFrames = 70;   // the longest screen change with room to spare
constexpr int kPlanFrames = 180;  // touches planned from one look at the scene, less than two pairs ahead
constexpr int kHeadTag = 51;      // the stage's first child under this tag is the head, the rest the rope
constexpr int kBarTag = 101;
constexpr int kGameTag = 2;
constexpr int kEndingTag = 15;
constexpr int kScoreTag = 8;

// The stage as the pilot needs it, in the stage layer's own coordinates.
struct StageView {
    Point head;
    float velocity = 0.f;
    struct Pair {
        float x;
        float right;
        float openingTop;  // the upper bar's bottom edge
    };
    std::vector<Pair> pairs;
    float gap = 55.f;
};

std::optional<StageView> readStage(const JsonValue& root) {
    const JsonValue* stage = findClass(root, "Stage1Layer");
    if (!stage)
        return std::nullopt;
    StageView view;
    std::vector<Point> rope;
    std::vector<const JsonValue*> bars;
    for (const JsonValue& child : (*stage)["children"].asArray()) {
        const int tag = static_cast<int>(child["tag"].asNumber());
        if (tag == kHeadTag)
            rope.push_back({static_cast<float>(child["position"][0].asNumber()),
                            static_cast<float>(child["position"][1].asNumber())});
        else if (tag == kBarTag)
            bars.push_back(&child);
    }
    if (rope.size() < 3 || bars.size() != 6)
        return std::nullopt;
    view.head = rope.front();
    // A segment is laid at the head every frame: the last two tell the speed.
    view.velocity = rope.back().y - rope[rope.size() - 2].y;
    for (size_t i = 0; i < bars.size(); i += 2) {
        const JsonValue& upper = *bars[i];
        const JsonValue& lower = *bars[i + 1];
        const float x = static_cast<float>(upper["position"][0].asNumber());
        const float w = static_cast<float>(upper["box"][2].asNumber());
        const float h = static_cast<float>(upper["box"][3].asNumber());
        const float bottom = static_cast<float>(upper["position"][1].asNumber()) - h / 2;
        const float lowerTop =
            static_cast<float>(lower["position"][1].asNumber() + lower["box"][3].asNumber() / 2);
        view.gap = bottom - lowerTop;
        view.pairs.push_back({x, x + w / 2, bottom});
    }
    return view;
}

class RunTest : public testing_support::ProgramRun {
protected:
    RunTest() : ProgramRun(kSeed) {}

    // The records before the first launch; the guided practice has runs of its own, so it counts as done.
    void SetUp() override {
        ProgramRun::SetUp();
        writeRecords({{"IsTutorialDone", "bool", "true"}});
    }

    // Plans the touches of frames after `frame` from the stage at its end: a bang-bang climb and fall
    // towards the middle of the next opening, with the head's own rules of motion.
    void planFlight(int frame, const StageView& stage, int frames) {
        float y = stage.head.y;
        float x = stage.head.x;
        float v = stage.velocity;
        for (int k = 1; k <= frames; ++k) {
            const StageView::Pair* next = nullptr;
            for (const auto& pair : stage.pairs) {
                if (pair.right + 3.f < x)
                    continue;
                if (!next || pair.x < next->x)
                    next = &pair;
            }
            const float target = next ? next->openingTop - stage.gap / 2 : kHeight / 2;
            const float error = target - y;
            const float stopping = 5.f * v * v + std::fabs(v);
            const bool press =
                error > 0.f ? !(v > 0.f && stopping >= error) : (v < 0.f && stopping >= -error);
            if (press != touching_) {
                touch(frame + k, press ? "down" : "up", {160.f, 240.f});
                touching_ = press;
            }
            v += press ? 0.1f : -0.1f;
            y += v;
            x += 2.f;
        }
    }

    static std::string text(const JsonValue* node) {
        return node ? (*node)["text"].asString() : std::string();
    }
};

TEST_F(RunTest, AChallengeRunFromTheTitleFallsOutAndEndsWithTheGameOverPicture) {
    JsonValue scene = runTo(2);
    const JsonValue* play = findButton(scene, "title_btn_play_jp.png");
    ASSERT_NE(play, nullptr);
    const JsonValue* best = childByTag(findClass(scene, "TitleScene"), 11);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(text(best), "");
    tap(3, centre(*play));

    scene = runTo(3 + kFadeFrames);
    const JsonValue* game = findClass(scene, "GameScene");
    ASSERT_NE(game, nullptr);
    const JsonValue* help = findClass(*game, "HelpLayer");
    ASSERT_NE(help, nullptr);
    // The plain card of the challenge run: no goal, no gauge.
    EXPECT_NE(find(*help, [](const JsonValue& n) { return n["frame"].asString() == "help_normal_jp.png"; }),
              nullptr);
    EXPECT_EQ(childByTag(game, 6), nullptr);

    // A tap starts it; without a finger the head falls out of the bottom in a little over a second.
    tap(4 + kFadeFrames, {160.f, 240.f});
    scene = runTo(4 + kFadeFrames + 200);
    const JsonValue* ending = childByTag(findClass(scene, "GameScene"), kEndingTag);
    ASSERT_NE(ending, nullptr);
    EXPECT_EQ((*childByTag(ending, 2))["frame"].asString(), "main_gameover_jp.png");
    EXPECT_EQ(findClass(scene, "ReviveLayer"), nullptr);

    EXPECT_EQ(record("PlayCount_1"), "1");
    EXPECT_EQ(record("TotalPlayCount"), "1");
    EXPECT_EQ(record("TotalScore"), "0");
    EXPECT_EQ(record("BestScore_1"), "");
    EXPECT_EQ(record("IsChallengeMode"), "true");
    EXPECT_EQ(count("host.txt", "reportScore(0, 0)"), 1);
    EXPECT_EQ(count("host.txt", "sendStartTracking(1)"), 1);
    EXPECT_EQ(count("log.txt", "total score : 0"), 1);

    // It looks like a finished game: a real picture, not a blank frame.
    runTo(4 + kFadeFrames + 200, {"--screenshot", file("ending.png")});
    const auto shot = testing_support::inspectPng(file("ending.png"));
    ASSERT_TRUE(shot.loaded);
    EXPECT_GT(shot.distinctColors, 2u);
}

TEST_F(RunTest, AnOrdinaryRunPassesEveryPairClearsStageOneAndRetryStartsStageTwo) {
    // Title → stage select → stage 1.
    JsonValue scene = runTo(2);
    const JsonValue* stageButton = findButton(scene, "title_btn_stage_jp.png");
    ASSERT_NE(stageButton, nullptr);
    tap(3, centre(*stageButton));
    scene = runTo(3 + kFadeFrames);
    const JsonValue* select = findClass(scene, "SelectScene");
    ASSERT_NE(select, nullptr);
    const JsonValue* first = childByTag(childByTag(select, 2), 1);
    ASSERT_NE(first, nullptr);
    int frame = 4 + kFadeFrames;
    tap(frame, centre(*first));
    frame += kFadeFrames;
    scene = runTo(frame);
    ASSERT_NE(findClass(scene, "HelpLayer"), nullptr);
    ASSERT_NE(childByTag(findClass(scene, "GameScene"), 7), nullptr) << "the goal label of an ordinary run";
    EXPECT_EQ(text(childByTag(findClass(scene, "GameScene"), 7)), "/30");
    tap(frame + 1, {160.f, 240.f});
    frame += 20;

    // Fly, one look at the scene per stretch, until the ending shows.
    std::set<int> pairsSeen;  // upper bars' x, every pair the course has had
    for (int stretch = 0; stretch < 60; ++stretch) {
        scene = runTo(frame);
        const JsonValue* game = findClass(scene, "GameScene");
        ASSERT_NE(game, nullptr);
        if (childByTag(game, kEndingTag))
            break;
        const auto stage = readStage(scene);
        ASSERT_TRUE(stage) << "no stage at frame " << frame;
        for (const auto& pair : stage->pairs)
            pairsSeen.insert(static_cast<int>(std::lround(pair.x)));
        const int passed = static_cast<int>(
            std::count_if(pairsSeen.begin(), pairsSeen.end(), [&](int x) { return x < stage->head.x; }));
        // One point per pair, scored at its middle.
        ASSERT_EQ(text(childByTag(game, kScoreTag)), std::to_string(std::min(passed, 30)))
            << "frame " << frame << ", head at " << stage->head.x;
        planFlight(frame, *stage, kPlanFrames);
        frame += kPlanFrames;
    }
    const JsonValue* ending = childByTag(findClass(scene, "GameScene"), kEndingTag);
    ASSERT_NE(ending, nullptr) << "no ending by frame " << frame;
    EXPECT_EQ((*childByTag(ending, 2))["frame"].asString(), "main_clear_jp.png");
    EXPECT_EQ(text(childByTag(findClass(scene, "GameScene"), kScoreTag)), "30");

    EXPECT_EQ(record("UnlockedStage"), "2");
    EXPECT_EQ(record("ClearCount_1"), "1");
    EXPECT_EQ(record("TotalClearCount"), "1");
    EXPECT_EQ(record("BestScore_1"), "30");
    EXPECT_EQ(record("PlayCount_1"), "1");
    EXPECT_EQ(count("host.txt", "sendClearTracking(1)"), 1);
    EXPECT_EQ(count("host.txt", "reportAchievement(1)"), 1);
    EXPECT_EQ(count("host.txt", "reportScore(30, 1)"), 1);
    EXPECT_EQ(count("log.txt", "achievement : 1"), 1);

    // Past the prompt a clear lays over the ending, retry starts the next stage.
    if (const JsonValue* no = findButton(scene, "splash_btn_no_jp.png")) {
        tap(frame + 1, centre(*no));
        frame += 10;
        scene = runTo(frame);
    }
    const JsonValue* retry = findButton(scene, "ending_btn_1_jp.png");
    ASSERT_NE(retry, nullptr);
    tap(frame + 1, centre(*retry));
    frame += kFadeFrames;
    scene = runTo(frame);
    const JsonValue* next = findClass(scene, "GameScene");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(findClass(scene, "Stage1Layer"), nullptr);
    EXPECT_NE(findClass(scene, "Stage10Layer"), nullptr) << "stage 2's block columns";
    EXPECT_EQ(count("host.txt", "sendStartTracking(2)"), 0) << "a retry asks for the interstitial instead";
}

}  // namespace
