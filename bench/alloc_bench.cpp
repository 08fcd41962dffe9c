// Allocations per frame, every block handed out (operator new and the C library's malloc family alike)
// counted over many frames (never timed):
// - the engine's own frame loop over a scene whose nodes do not change (1000 sprites, a colour layer, two
//   labels), with the null and the software renderer, still and with an action and an update running;
// - the stage's frame step in a challenge run of stage 1, plain and in the storm world, against what the
//   sprites it really adds cost: one rope segment and its highlight a frame, and the weather's drops, each
//   made alone (the benchmark's own lists never allocate) so that their cost is the sprites' and nothing
//   else's. The run is long (two and a half minutes of play, ten thunder flashes, many points scored), and
//   only the finger (the platform's input), the end of sounds real time would have ended and a new run
//   after a crash are left out of the count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Game/Layers/RingBuffer.h"
#include "bench/AllocationCounter.h"
#include "bench/BenchReport.h"
#include "bench/BenchScene.h"
#include "bench/StageRun.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/platform/NullRenderer.h"
#include "engine/platform/SdlRenderer.h"

namespace {

constexpr int kWarmUpFrames = 120;
constexpr int kCountedFrames = 6000;         // 100 s of play
constexpr int kCountedSoftwareFrames = 600;  // each takes milliseconds
constexpr int kStageFrames = 9000;           // 150 s of play

enum Backend { kNull = 0, kSoftware = 1 };

std::unique_ptr<engine::Renderer> makeRenderer(int backend) {
    if (backend == kSoftware)
        return engine::SdlRenderer::createSoftware(640, 960);
    return std::make_unique<engine::NullRenderer>();
}

// 1000 sprites, a colour layer and a label of each kind; with `moving`, one sprite runs an endless action
// and the colour layer has its update called every frame.
engine::Scene* makeStillScene(bool moving) {
    engine::Scene* scene = bench::makeSpriteScene(1000, "main_rope.png");
    if (!scene)
        return nullptr;
    engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B(31, 60, 89, 255), 320, 480);
    engine::Label* score = engine::Label::createWithBMFont("score_font.fnt", "123");
    engine::Label* text = engine::Label::createWithTTF("DEAP SEA", "main_font.ttf", 24);
    if (!layer || !score || !text) {
        scene->release();
        return nullptr;
    }
    scene->addChild(layer, -1);
    score->setPosition(290, 450);
    scene->addChild(score);
    text->setPosition(160, 360);
    scene->addChild(text);
    if (moving) {
        engine::Node* sprite = scene->getChildren().back();
        sprite->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::RotateBy::create(0.5f, 90.f), engine::FadeTo::create(0.25f, 128),
                                     engine::FadeTo::create(0.25f, 255), engine::ScaleTo::create(0.5f, 1.5f),
                                     engine::ScaleTo::create(0.5f, 1.f))));
        layer->scheduleUpdate();
    }
    return scene;
}

void BM_EngineLoopAllocations(benchmark::State& state) {
    const bool moving = state.range(1) != 0;
    if (!bench::prepareEngine()) {
        state.SkipWithError("the game atlas is missing");
        return;
    }
    std::unique_ptr<engine::Renderer> renderer = makeRenderer(int(state.range(0)));
    engine::Scene* scene = makeStillScene(moving);
    if (!renderer || !scene) {
        state.SkipWithError("no renderer or no scene");
        bench::resetEngine();
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(scene);
    scene->release();
    for (int i = 0; i < kWarmUpFrames; ++i)
        director->mainLoop(renderer.get());
    const int frames = state.range(0) == kSoftware ? kCountedSoftwareFrames : kCountedFrames;
    bench::AllocationCounts counts;
    for (auto _ : state) {
        bench::AllocationWindow window;
        for (int i = 0; i < frames; ++i)
            director->mainLoop(renderer.get());
        counts = window.counts();
    }
    state.counters["frames"] = frames;
    state.counters["allocations"] = double(counts.allocations);
    state.counters["per_frame"] = double(counts.allocations) / frames;
    bench::resetEngine();
    renderer.reset();
}

// What the stage's own sprites cost as the stage makes them and takes them off: a rope segment and its
// highlight (tinted, placed, stretched, turned, added with their tags; the oldest taken off once the screen
// is full) and a rain drop. Allocations per pair and per drop, made and taken off apart, not counting the
// frames between them.
struct SpriteCosts {
    double ropePairMade = 0;
    double ropePairTakenOff = 0;
    double rainDropMade = 0;
    double rainDropTakenOff = 0;
};

// The calling thread's allocations in `section`, added to `total` when `counting`.
template <class Section>
void countIn(bool counting, uint64_t& total, Section&& section) {
    const uint64_t before = bench::threadAllocationCounts().allocations;
    section();
    if (counting)
        total += bench::threadAllocationCounts().allocations - before;
}

SpriteCosts measureSpriteCosts() {
    constexpr int kPairs = 2000;
    constexpr size_t kOnScreen = 80;
    SpriteCosts costs;
    bench::prepareEngine();
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    if (!scene || !layer)
        return costs;
    scene->addChild(layer);
    director->runWithScene(scene);
    director->mainLoop(nullptr);

    bool counting = false;
    uint64_t made = 0;
    uint64_t takenOff = 0;
    RingBuffer<engine::Sprite*> rope;
    RingBuffer<engine::Sprite*> highlights;
    rope.reserve(kOnScreen + 1);
    highlights.reserve(kOnScreen + 1);
    auto layPair = [&](int i) {
        countIn(counting, made, [&] {
            engine::Sprite* segment = engine::Sprite::createWithSpriteFrameName("main_rope.png");
            engine::Sprite* highlight = engine::Sprite::createWithSpriteFrameName("main_rope_highlight.png");
            if (!segment || !highlight)
                return;
            segment->setColor(engine::Color3B(0, 4, 26));
            segment->setPosition(2.f * float(i), 240.f);
            segment->setScaleY(1.1f);
            segment->setRotation(45.f);
            layer->addChild(segment, 51, 51);
            rope.push_back(segment);
            highlight->setColor(engine::Color3B(205, 230, 255));
            highlight->setOpacity(127);
            highlight->setPosition(segment->getPosition());
            highlight->setScaleY(segment->getScaleY());
            highlight->setRotation(segment->getRotation());
            layer->addChild(highlight, 11, 11);
            highlights.push_back(highlight);
        });
        countIn(counting, takenOff, [&] {
            if (rope.size() > kOnScreen && !highlights.empty()) {
                rope.front()->removeFromParentAndCleanup(true);
                rope.pop_front();
                highlights.front()->removeFromParentAndCleanup(true);
                highlights.pop_front();
            }
        });
        director->mainLoop(nullptr);
    };
    for (int i = 0; i < int(kOnScreen) * 2; ++i)
        layPair(i);
    counting = true;
    for (int i = 0; i < kPairs; ++i)
        layPair(i);
    counting = false;
    costs.ropePairMade = double(made) / kPairs;
    costs.ropePairTakenOff = double(takenOff) / kPairs;

    made = takenOff = 0;
    RingBuffer<engine::Sprite*> drops;
    drops.reserve(kOnScreen + 1);
    auto dropOne = [&] {
        countIn(counting, made, [&] {
            engine::Sprite* drop = engine::Sprite::createWithSpriteFrameName("main_bg_rain.png");
            if (!drop)
                return;
            drop->setAnchorPoint(engine::Vec2(0.5f, 0.f));
            drop->setOpacity(180);
            drop->setScaleY(0.75f);
            drop->setRotation(20.f);
            drop->setPosition(160.f, 540.f);
            layer->addChild(drop);
            drops.push_back(drop);
        });
        countIn(counting, takenOff, [&] {
            if (drops.size() > kOnScreen) {
                drops.front()->removeFromParentAndCleanup(true);
                drops.pop_front();
            }
        });
        director->mainLoop(nullptr);
    };
    for (size_t i = 0; i < kOnScreen * 2; ++i)
        dropOne();
    counting = true;
    for (int i = 0; i < kPairs; ++i)
        dropOne();
    counting = false;
    costs.rainDropMade = double(made) / kPairs;
    costs.rainDropTakenOff = double(takenOff) / kPairs;
    bench::resetEngine();
    return costs;
}

void BM_StageFrameAllocations(benchmark::State& state) {
    const SpriteCosts costs = measureSpriteCosts();
    // The sound of each point goes through the mixer as in play: the recording backend writes a line a call.
    bench::StageRun run(int(state.range(0)), bench::StageRun::Sound::Mixer);
    engine::NullRenderer renderer;
    if (!run.begin(&renderer)) {
        state.SkipWithError("the stage could not be started");
        return;
    }
    // A sprite is one allocation of exactly its size: counting those tells how many sprites a frame made.
    bench::watchAllocationSize(sizeof(engine::Sprite));
    bench::AllocationCounts counts;
    for (auto _ : state) {
        bench::AllocationWindow window;
        for (int i = 0; i < kStageFrames; ++i) {
            // The finger is the platform's input, handed over before the frame; a new run is not a frame;
            // the sounds end as real time would end them.
            window.pause();
            run.endSounds();
            run.moveFinger();
            if (run.isOver())
                run.restart(&renderer);
            window.resume();
            run.runFrame(&renderer);
        }
        counts = window.counts();
    }
    bench::watchAllocationSize(0);
    const double frames = kStageFrames;
    const double made = double(counts.watched);
    const double takenOff = double(counts.watchedFrees);
    // One rope segment and its highlight laid and one pair taken off every frame; any other sprite is the
    // weather's, counted as made and as taken off (a drop on screen at either end of the run is one but not
    // the other).
    const double drops = std::max(0.0, made - 2 * frames);
    const double dropsTakenOff = std::max(0.0, takenOff - 2 * frames);
    const double allowed = frames * (costs.ropePairMade + costs.ropePairTakenOff) +
                           drops * costs.rainDropMade + dropsTakenOff * costs.rainDropTakenOff;
    const double all = double(counts.allocations);
    state.counters["frames"] = frames;
    state.counters["per_frame"] = all / frames;
    state.counters["sprites_per_frame"] = made / frames;
    state.counters["sprite_allocs"] = allowed / frames;
    // What the frames allocated beyond their sprites: per thousand frames, and in whole allocations.
    state.counters["other_per_1000"] = (all - allowed) / frames * 1000;
    state.counters["other"] = std::round(all - allowed);
    state.counters["ratio"] = allowed > 0 ? all / allowed : 0;
    state.counters["rope_pair"] = costs.ropePairMade + costs.ropePairTakenOff;
    state.counters["rain_drop"] = costs.rainDropMade + costs.rainDropTakenOff;
    state.counters["restarts"] = run.getRestarts();
}

BENCHMARK(BM_EngineLoopAllocations)
    ->ArgNames({"renderer", "moving"})
    ->Args({kNull, 0})
    ->Args({kSoftware, 0})
    ->Args({kNull, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageFrameAllocations)
    ->ArgName("world")
    ->Arg(1)
    ->Arg(4)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const char* loop = "BM_EngineLoopAllocations/renderer:";
    const char* stage = "BM_StageFrameAllocations/world:";
    auto engineLine = [&](const char* label, std::string args) {
        return bench::counterLine(label, std::string(loop) + args + "/iterations:1", "per_frame", 0, "");
    };
    auto stageLines = [&](const char* world, const std::string& name) {
        const std::string run = std::string(stage) + name + "/iterations:1";
        return std::vector<bench::Ratio>{
            bench::counterLine(std::string("stage frame step, ") + world + ": allocations/frame", run,
                               "per_frame", std::nullopt, ""),
            bench::counterLine(
                std::string("stage frame step, ") + world + ": beyond its sprites, per 1000 frames", run,
                "other_per_1000", 0, ""),
            bench::counterLine(std::string("stage frame step, ") + world + ": beyond its sprites, whole run",
                               run, "other", 0, ""),
            bench::counterLine(std::string("stage frame step, ") + world + ": / those of the sprites it adds",
                               run, "ratio", 1),
        };
    };
    std::vector<bench::Ratio> ratios = {
        engineLine("engine frame loop, still scene, null renderer: allocations/frame", "0/moving:0"),
        engineLine("engine frame loop, still scene, software 640x960: allocations/frame", "1/moving:0"),
        engineLine("engine frame loop, action and update running: allocations/frame", "0/moving:1"),
    };
    for (const bench::Ratio& r : stageLines("plain world", "1"))
        ratios.push_back(r);
    for (const bench::Ratio& r : stageLines("storm world", "4"))
        ratios.push_back(r);
    return bench::runAndReport(argc, argv, ratios);
}
