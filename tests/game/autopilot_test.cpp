// The autopilot: the room it measures to each kind of shape, its steering rule, and whole runs of every stage
// flown by it inside the real game scene at the shortest and the tallest screen.
#include <gtest/gtest.h>

#include <cstdlib>

#include "App/PrivateUserDefault.h"
#include "Game/Autopilot/Autopilot.h"
#include "Game/Autopilot/AutopilotRun.h"
#include "Game/Autopilot/ObstacleView.h"
#include "engine/Random.h"
#include "tests/support/StageTestFixture.h"

namespace {

using autopilot::Autopilot;
using autopilot::HeadKind;
using autopilot::ObstacleView;
using autopilot::Shape;
using autopilot::ShapeKind;

Shape box(float x, float y, float w, float h) {
    Shape s;
    s.kind = ShapeKind::Box;
    s.centre = engine::Point(x, y);
    s.size = engine::Size(w, h);
    return s;
}

struct RoomCase {
    const char* name;
    HeadKind head;
    Shape shape;
    engine::Point at;
    float room;
};

Shape circle(float x, float y, float r) {
    Shape s;
    s.kind = ShapeKind::Circle;
    s.centre = engine::Point(x, y);
    s.radius = r;
    return s;
}

Shape turned(float x, float y, float w, float h, float degrees, engine::Vec2 anchor) {
    Shape s = box(x, y, w, h);
    s.kind = ShapeKind::Turned;
    s.rotation = degrees;
    s.anchor = anchor;
    return s;
}

Shape square(float x0, float y0, float side) {
    Shape s;
    s.kind = ShapeKind::Polygon;
    s.points = {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
    s.centre = engine::Point(x0 + side / 2, y0 + side / 2);
    return s;
}

TEST(AutopilotRoom, MeasuresEachShapeAsTheStageTestsIt) {
    const RoomCase cases[] = {
        // Box against box grows the box by the head's half size: 10 right of a 20-wide box is 2.5 of room.
        {"box beside", HeadKind::Box, box(0, 0, 20, 20), {22.5f, 0}, 10.f},
        {"box touching", HeadKind::Box, box(0, 0, 20, 20), {12.5f, 0}, 0.f},
        {"box inside", HeadKind::Box, box(0, 0, 20, 20), {0, 0}, -12.5f},
        {"box corner", HeadKind::Point, box(0, 0, 2, 2), {4, 5}, 5.f},
        {"circle by centre", HeadKind::Point, circle(0, 0, 10), {0, 15}, 5.f},
        {"circle by head", HeadKind::Circle, circle(0, 0, 10), {0, 15}, 2.5f},
        // A 40 × 10 stick hung from its left end, turned 90° clockwise, hangs straight down.
        {"turned below", HeadKind::Point, turned(0, 0, 40, 10, 90.f, {0.f, 0.5f}), {0, -30}, -5.f},
        {"turned beside", HeadKind::Point, turned(0, 0, 40, 10, 90.f, {0.f, 0.5f}), {15, -30}, 10.f},
        {"turned not above", HeadKind::Point, turned(0, 0, 40, 10, 90.f, {0.f, 0.5f}), {0, 10}, 10.f},
        {"polygon outside", HeadKind::Point, square(0, 0, 10), {13, 14}, 5.f},
        {"polygon inside", HeadKind::Point, square(0, 0, 10), {5, 8}, -2.f},
    };
    for (const RoomCase& c : cases) {
        ObstacleView view;
        view.headKind = c.head;
        view.headHalf = 2.5f;
        EXPECT_NEAR(Autopilot::room(view, c.shape, c.at), c.room, 1e-3f) << c.name;
    }
}

TEST(AutopilotSweep, GoesWaitsComesBackAndWaits) {
    autopilot::Sweep sweep;
    sweep.travel = -30.f;
    sweep.moveFrames = 60.f;
    sweep.waitFrames = 15.f;
    const struct {
        float frames;
        float offset;
    } cases[] = {{0, 0},   {30, -15}, {60, -30}, {70, -30}, {105, -15},
                 {135, 0}, {149, 0},  {150, 0},  {180, -15}};
    for (const auto& c : cases)
        EXPECT_NEAR(sweep.offsetAt(c.frames), c.offset, 1e-4f) << c.frames;
    EXPECT_EQ(autopilot::Sweep().offsetAt(10.f), 0.f);  // no slide: no motion
}

TEST(AutopilotSteer, PressesWhileSlowerThanItCanStopFrom) {
    EXPECT_TRUE(Autopilot::steer(100.f, 0.f, 150.f, 0.1f));    // below: climb
    EXPECT_FALSE(Autopilot::steer(100.f, 0.f, 50.f, 0.1f));    // above: fall
    EXPECT_FALSE(Autopilot::steer(100.f, 3.2f, 150.f, 0.1f));  // climbing faster than it can stop: let go
    EXPECT_TRUE(Autopilot::steer(100.f, -0.5f, 100.f, 0.1f));  // at the height and sinking: hold
}

TEST(AutopilotDecide, KeepsTheFingerUpWhileTheStageDoesNotRun) {
    Autopilot pilot;
    ObstacleView view;
    view.screenHeight = 480.f;
    view.head = engine::Point(80, 10);
    EXPECT_FALSE(pilot.decide(view));
}

TEST(AutopilotDecide, ClimbsOverALowWallAndKeepsOffTheEdges) {
    Autopilot pilot;
    ObstacleView view;
    view.running = true;
    view.screenHeight = 480.f;
    view.head = engine::Point(80, 240);
    autopilot::Obstacle wall;
    wall.shape = box(200, 150, 30, 300);  // from the bottom to 300
    view.obstacles.push_back(wall);
    float v = 0.f;
    for (int frame = 0; frame < 120; ++frame) {
        v += pilot.decide(view) ? 0.1f : -0.1f;
        view.head.y += v;
        view.head.x += 2.f;
        view.velocityY = v;
        ASSERT_GT(Autopilot::room(view, wall.shape, view.head), 0.f) << "frame " << frame;
        ASSERT_GT(view.head.y, 0.f);
        ASSERT_LT(view.head.y, 480.f);
    }
}

struct StageCase {
    int stage;
    float frameHeight;  // 960: 320 × 480 points; 1386: 320 × 693
};

class AutopilotRunTest : public testing_support::StageTestFixture,
                         public ::testing::WithParamInterface<StageCase> {};

#if defined(__SANITIZE_ADDRESS__)
// Under the sanitizers a frame costs many times more: one seed of each stage shows the flight is sound in
// memory, and the normal build judges how well it flies.
const std::vector<uint32_t> kSeeds{1u};
constexpr bool kJudgeFlying = false;
#else
const std::vector<uint32_t> kSeeds{1u, 2u, 3u};
constexpr bool kJudgeFlying = true;
#endif

// Three seeds of each stage, each flown to its first goal of 30: at least two reach it.
TEST_P(AutopilotRunTest, ReachesTheGoalInMostSeeds) {
    const StageCase c = GetParam();
    useFrameHeight(c.frameHeight);
    int cleared = 0;
    std::string deaths;
    for (uint32_t seed : kSeeds) {
        engine::setRandomSeed(seed);
        // Every run meets the first goal, however the runs before it went.
        PrivateUserDefault::setClearCount(c.stage, 0);
        autopilot::RunRequest request;
        request.stageId = c.stage;
        const autopilot::RunResult r = autopilot::flyRun(request);
        ASSERT_TRUE(r.started) << "seed " << seed;
        if (r.cleared)
            ++cleared;
        else
            deaths += " seed " + std::to_string(seed) + ": " + r.death + " at " + std::to_string(r.score);
    }
    if (kJudgeFlying) {
        EXPECT_GT(cleared * 2, static_cast<int>(kSeeds.size()))
            << "stage " << c.stage << " at height " << c.frameHeight / 2 << ":" << deaths;
    }
}

std::vector<StageCase> allStages() {
    std::vector<StageCase> cases;
    for (float h : {960.f, 1386.f}) {
        for (int s = 1; s <= 10; ++s)
            cases.push_back({s, h});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryStage, AutopilotRunTest, ::testing::ValuesIn(allStages()),
                         [](const ::testing::TestParamInfo<StageCase>& info) {
                             return "Stage" + std::to_string(info.param.stage) + "_" +
                                    std::to_string(static_cast<int>(info.param.frameHeight / 2));
                         });

}  // namespace
