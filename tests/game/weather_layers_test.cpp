/*
 * Checks the rain, snow, spark and bubble streams against one table of expected figures, and the
 * thunder layer on its own. Most stream tests loop over that table, create a layer and call its
 * update by hand, so time passes only as far as they ask. One test reseeds the random generator
 * and repeats the draws of a layer's first sprite, which ties it to the exact order in which the
 * layer draws them. Another counts heap allocations through the replaced operator new below. The
 * thunder tests need a running scene instead, since its timer and fades advance with the engine's
 * frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "App/CommonFunction.h"
#include "Game/Layers/BubbleLayer.h"
#include "Game/Layers/RainLayer.h"
#include "Game/Layers/SnowLayer.h"
#include "Game/Layers/SparkLayer.h"
#include "Game/Layers/ThunderLayer.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "tests/support/GameFixture.h"

// Counts allocations while a test asks for it: a stream's frame allocates only the sprites it adds. The
// address sanitizer owns operator new, so its builds leave it alone and skip that test.
#if defined(__SANITIZE_ADDRESS__)
#define COUNTS_ALLOCATIONS 0
#else
#define COUNTS_ALLOCATIONS 1
#endif

namespace {
// Switched on just around a single update call, so allocations made by the test library and by the
// tests' own lists are not counted.
bool gCountAllocations = false;
size_t gAllocations = 0;
}  // namespace

#if COUNTS_ALLOCATIONS
// Replaces the global operator for the whole program. The standard array form calls this one too,
// so arrays are counted as well.
__attribute__((noinline)) void* operator new(size_t size) {
    if (gCountAllocations)
        ++gAllocations;
    // malloc(0) may return null, while new must return a valid pointer even for size zero, hence
    // the minimum of one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Memory from the operator above comes from malloc, so it has to go back through free; replacing
// just one half of the pair would mismatch them.
__attribute__((noinline)) void operator delete(void* p) noexcept {
    std::free(p);
}
// The compiler may call this sized form instead of the plain one, so it is replaced too. free does
// not need the size.
__attribute__((noinline)) void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
#endif

namespace {

constexpr float W = 320.f;
constexpr float H = 480.f;
constexpr float kFrame = 1.f / 60.f;
constexpr int kFramesPerSecond = 60;

using Sprites = std::vector<engine::RefPtr<engine::Sprite>>;

// What the tests need to know of one stream, and how to reach its layer.
struct Stream {
    // Also serves as the key by which the tests choose the expectations for one stream, so it must
    // match the strings compared below.
    const char* name;
    std::function<engine::Layer*()> create;
    // Returns the layer's own list, not a copy, so a reference taken before an update shows the
    // state after it. Tests that need the old state copy the list, and its RefPtrs keep removed
    // sprites alive.
    std::function<const Sprites&(engine::Layer*)> sprites;
    engine::Vec2 velocity;  // points per second
    // Seconds between two rows.
    float interval;
    // Lies just outside the screen on the side opposite the exit: above the top for streams that
    // fall, below the bottom for those that rise.
    float spawnY;
    int columns;
    float chance;                    // of each column, per row
    // The first entry has to be the row the layer fills first, because replayFirstSprite takes it
    // as the place of the first sprite.
    std::vector<float> initialRows;  // for H = 480
    bool falls;                      // leaves through the bottom (else through the top)
};

// Builds an entry whose two functions know the layer type T. The casts are unchecked, so a layer
// may be handed only to the accessor of the entry that created it.
template <class T>
Stream stream(const char* name, engine::Vec2 velocity, float interval, float spawnY, int columns,
              float chance, std::vector<float> rows, bool falls) {
    return Stream{name,
                  [] { return static_cast<engine::Layer*>(T::create()); },
                  [](engine::Layer* l) -> const Sprites& { return static_cast<T*>(l)->getSprites(); },
                  velocity,
                  interval,
                  spawnY,
                  columns,
                  chance,
                  std::move(rows),
                  falls};
}

std::vector<Stream> streams() {
    std::vector<float> snowRows;
    // Twelve rows 40 points apart, from 460 for i = 0 down to 20 for i = 11. The distance is what
    // snow falls in one interval: 100 points a second for 0.4 s.
    for (int i = 0; i < 12; ++i)
        snowRows.push_back(H - (i + 0.5f) * 40.f);
    // Rain moves at 500 points a second in the direction of -110 degrees, which gives cos -0.342 *
    // 500 = -171.01 across and sin -0.9397 * 500 = -469.85 down. Rows stand one interval's travel
    // apart: 500 * 0.25 = 125 for rain and 300 * 0.5 = 150 for sparks and bubbles. A change of
    // speed or interval must change the rows with it.
    return {
        stream<RainLayer>("rain", {-171.010f, -469.846f}, 0.25f, H + 60.f, 16, 0.4f, {417.5f, 292.5f, 167.5f},
                          true),
        stream<SnowLayer>("snow", {0.f, -100.f}, 0.4f, H + 10.f, 8, 0.35f, snowRows, true),
        stream<SparkLayer>("sparks", {0.f, 300.f}, 0.5f, -20.f, 8, 0.25f, {75.f, 225.f, 375.f}, false),
        stream<BubbleLayer>("bubbles", {0.f, 300.f}, 0.5f, -20.f, 6, 0.2f, {75.f, 225.f, 375.f}, false),
    };
}

// How far a sprite's position may lie from its grid point: its box size, or for rain its own wider scatter.
engine::Vec2 scatter(const Stream& s, const engine::Sprite* sprite) {
    // The half point covers rounding in the whole-number draws. Rain spreads five box widths to
    // either side but only a quarter of its height up and down; the others spread one full box
    // each way.
    const engine::Rect box = sprite->getBoundingBox();
    if (std::string(s.name) == "rain")
        return {5.f * box.size.width + 0.5f, 0.25f * box.size.height + 0.5f};
    return {box.size.width + 0.5f, box.size.height + 0.5f};
}

// Expects at least one row. On a tie the row listed first wins, because a later one must be
// strictly closer.
float nearest(const std::vector<float>& rows, float y) {
    float best = rows.front();
    for (float r : rows)
        if (std::fabs(r - y) < std::fabs(best - y))
            best = r;
    return best;
}

class WeatherTest : public testing_support::GameFixture {};

// The angle is logged before the velocity is set, after it, and once more behind the velocity
// itself, so the first value is 0 and the other two are -110 degrees. Both kinds of line share the
// prefix that selects them, which makes four.
TEST_F(WeatherTest, RainLogsItsVelocityAndAngleAtCreation) {
    RainLayer* rain = RainLayer::create();
    ASSERT_NE(rain, nullptr);
    EXPECT_NEAR(rain->getVelocity().x, -171.010f, 1e-3f);
    EXPECT_NEAR(rain->getVelocity().y, -469.846f, 1e-3f);

    std::vector<std::string> lines;
    for (const std::string& line : logLines())
        if (line.rfind("Rain velocity", 0) == 0)
            lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u);
    float before = 0, after = 0, again = 0, vx = 0, vy = 0;
    // sscanf returns how many values it could read, so comparing with 1 or 2 checks the line's
    // format along with its numbers.
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "Rain velocity angle : %f", &before), 1) << lines[0];
    ASSERT_EQ(std::sscanf(lines[1].c_str(), "Rain velocity angle : %f", &after), 1) << lines[1];
    ASSERT_EQ(std::sscanf(lines[2].c_str(), "Rain velocity : (%f, %f)", &vx, &vy), 2) << lines[2];
    ASSERT_EQ(std::sscanf(lines[3].c_str(), "Rain velocity angle : %f", &again), 1) << lines[3];
    EXPECT_EQ(before, 0.f);
    EXPECT_NEAR(after, -110.f, 1e-3f);
    EXPECT_NEAR(vx, -171.01f, 1e-2f);
    EXPECT_NEAR(vy, -469.85f, 1e-2f);
    EXPECT_NEAR(again, -110.f, 1e-3f);
}

TEST_F(WeatherTest, InitialRowsFillTheScreen) {
    for (const Stream& s : streams()) {
        SCOPED_TRACE(s.name);
        // Rows and columns come out over a few draws of chance; no sprite lies off the grid.
        std::set<float> rowsSeen;
        std::set<int> columnsSeen;
        // One draw can leave a whole row empty: six bubble columns at a chance of 0.2 all stay
        // empty with 0.8^6, about 26 %. The rows found under ten fixed seeds are therefore pooled
        // before they are compared.
        for (uint64_t seed = 1; seed <= 10; ++seed) {
            engine::setRandomSeed(seed);
            engine::Layer* layer = s.create();
            ASSERT_NE(layer, nullptr);
            const Sprites& sprites = s.sprites(layer);
            // The layer's children and its list must describe the same sprites, with no other node
            // among the children.
            EXPECT_EQ(layer->getChildrenCount(), sprites.size());
            for (const engine::Sprite* sprite : sprites) {
                const engine::Vec2 p = sprite->getPosition();
                const engine::Vec2 reach = scatter(s, sprite);
                const float row = nearest(s.initialRows, p.y);
                EXPECT_LE(std::fabs(p.y - row), reach.y) << p.y;
                rowsSeen.insert(row);
                const float columnWidth = W / s.columns;
                // Inverts x = width * (column + 0.5). With 16 columns of 20 points, x = 50 gives
                // 2.5 - 0.5 = 2, and column 2 is centred on 50.
                const int column = static_cast<int>(std::lround((p.x / columnWidth) - 0.5f));
                if (std::fabs(p.x - columnWidth * (column + 0.5f)) <= 0.5f)
                    columnsSeen.insert(column);
                // Scatter can carry a sprite past the screen's edge, where the rounded column
                // would be -1 or one too many. Clamping measures from the nearest real column
                // instead.
                EXPECT_LE(std::fabs(p.x - columnWidth * (std::clamp(column, 0, s.columns - 1) + 0.5f)),
                          reach.x + columnWidth / 2)
                    << p.x;
            }
        }
        // Equality works both ways: every expected row must have turned up under some seed.
        EXPECT_EQ(rowsSeen, std::set<float>(s.initialRows.begin(), s.initialRows.end()));
    }
}

TEST_F(WeatherTest, SpritesTakeTheirStreamsLook) {
    for (const Stream& s : streams()) {
        SCOPED_TRACE(s.name);
        engine::Layer* layer = s.create();
        ASSERT_NE(layer, nullptr);
        const std::string name = s.name;
        ASSERT_FALSE(s.sprites(layer).empty());
        for (const engine::Sprite* sprite : s.sprites(layer)) {
            if (name == "rain") {
                EXPECT_EQ(sprite->getAnchorPoint(), engine::Vec2(0.5f, 0.f));
                // The picture leans along its path: a direction of -110 degrees is 20 degrees away
                // from straight down at -90.
                EXPECT_EQ(sprite->getRotation(), 20.f);
                EXPECT_EQ(sprite->getScaleX(), 1.f);
                EXPECT_GE(sprite->getScaleY(), 0.5f);
                EXPECT_LE(sprite->getScaleY(), 1.f);
                // 153 and 204 are 60 % and 80 % of 255.
                EXPECT_GE(sprite->getOpacity(), 153);
                EXPECT_LE(sprite->getOpacity(), 204);
                EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
                // The remaining checks describe the other three streams, which are centred,
                // unrotated and scaled evenly.
                continue;
            }
            EXPECT_EQ(sprite->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
            EXPECT_EQ(sprite->getRotation(), 0.f);
            EXPECT_EQ(sprite->getScaleX(), sprite->getScaleY());
            // Scale ranges are 0.6 to 1 for snow, 0.4 to 0.7 for sparks and 0.3 to 1 for bubbles.
            const float lo = name == "snow" ? 0.6f : name == "sparks" ? 0.4f : 0.3f;
            const float hi = name == "sparks" ? 0.7f : 1.f;
            EXPECT_GE(sprite->getScaleX(), lo - 1e-6f);
            EXPECT_LE(sprite->getScaleX(), hi + 1e-6f);
            if (name == "snow") {
                EXPECT_GE(sprite->getOpacity(), 153);
            } else {
                EXPECT_EQ(sprite->getOpacity(), 255);
            }
            EXPECT_EQ(sprite->getColor(),
                      name == "sparks" ? engine::Color3B(254, 211, 0) : engine::Color3B::WHITE);
            // Bubbles run one action more than snow and sparks, because they pulse as well as
            // drift.
            EXPECT_EQ(sprite->getNumberOfRunningActions(), name == "bubbles" ? 2u : 1u);
        }
    }
}

TEST_F(WeatherTest, UpdateMovesEveryLiveSpriteTogether) {
    for (const Stream& s : streams()) {
        SCOPED_TRACE(s.name);
        engine::Layer* layer = s.create();
        ASSERT_NE(layer, nullptr);
        // A copy, so it can be compared with the layer's list after the update, and so index i
        // means the same sprite before and after.
        const Sprites before = s.sprites(layer);
        std::vector<engine::Vec2> positions;
        for (const engine::Sprite* sprite : before)
            positions.push_back(sprite->getPosition());
        layer->update(kFrame);
        ASSERT_EQ(s.sprites(layer), before);  // nothing left the screen, nothing spawned
        for (size_t i = 0; i < before.size(); ++i) {
            const engine::Vec2 moved = before[i]->getPosition() - positions[i];
            // One frame moves a sprite by a sixtieth of the velocity: snow by 100 / 60 = 1.67
            // points down, rain by 2.85 left and 7.83 down.
            EXPECT_NEAR(moved.x, s.velocity.x * kFrame, 1e-3f);
            EXPECT_NEAR(moved.y, s.velocity.y * kFrame, 1e-3f);
        }
    }
}

TEST_F(WeatherTest, RowsSpawnEveryIntervalAtTheSpawnLine) {
    for (const Stream& s : streams()) {
        SCOPED_TRACE(s.name);
        engine::Layer* layer = s.create();
        ASSERT_NE(layer, nullptr);
        size_t spawned = 0;
        for (int row = 0; row < 20; ++row) {
            const engine::Sprite* newest = s.sprites(layer).back();
            // Splits the interval in two, for rain 0.2375 s and 0.0125 s. The first part must not
            // spawn yet, and the second completes the interval.
            layer->update(s.interval * 0.95f);
            EXPECT_EQ(s.sprites(layer).back(), newest) << "before the interval";
            layer->update(s.interval * 0.05f);
            // The new ones follow the last one listed, on the spawn line.
            const Sprites& now = s.sprites(layer);
            // The old newest sprite is searched for instead of using its index, because a sprite
            // leaving at the front shifts the whole list. All behind it were added by this update.
            const auto last = std::find(now.begin(), now.end(), newest);
            ASSERT_NE(last, now.end());
            // A row may hold fewer sprites than columns, or none at all, since each column is left
            // to chance. That is why only the total over 20 rows has to be above zero.
            EXPECT_LE(now.end() - last - 1, s.columns);
            for (auto it = last + 1; it != now.end(); ++it) {
                EXPECT_LE(std::fabs((*it)->getPositionY() - s.spawnY), scatter(s, *it).y);
                ++spawned;
            }
        }
        EXPECT_GT(spawned, 0u);
    }
}

// The oldest sprite is the only one looked at, and at most one goes per frame.
TEST_F(WeatherTest, OnlyTheOldestLeavesAndOnlyOneAFrame) {
    for (const Stream& s : streams()) {
        SCOPED_TRACE(s.name);
        engine::Layer* layer = s.create();
        ASSERT_NE(layer, nullptr);
        const Sprites start = s.sprites(layer);
        // The test puts four sprites past the edge, so at least that many must exist.
        ASSERT_GE(start.size(), 4u);
        // Puts a sprite's box just past the edge it leaves by (or just short of it).
        auto place = [&](engine::Sprite* sprite, bool past) {
            const engine::Rect box = sprite->getBoundingBox();
            const float margin = past ? 0.5f : -0.5f;
            // Falling sprites are measured by the top of their box, rising ones by its bottom, so
            // "past" means wholly off screen. For a falling one with its top at 100 the shift is
            // -100.5, leaving the top at -0.5; short of the edge it would stop at 0.5.
            const float shift = s.falls ? (0.f - margin) - box.getMaxY() : (H + margin) - box.getMinY();
            sprite->setPositionY(sprite->getPositionY() + shift);
        };
        place(start[0], false);
        for (size_t i = 1; i < 4; ++i)
            place(start[i], true);
        // With no time passing nothing moves and no row falls due, so the update can only do its
        // check for sprites that have left.
        layer->update(0.f);
        EXPECT_EQ(s.sprites(layer), start) << "a newer sprite off screen waits for the oldest";

        // Once the oldest is out too, the ones waiting behind it go one per update, each becoming
        // the front in its turn. The child count falls along with the list.
        place(start[0], true);
        for (size_t gone = 1; gone <= 4; ++gone) {
            layer->update(0.f);
            const Sprites& now = s.sprites(layer);
            ASSERT_EQ(now.size(), start.size() - gone);
            EXPECT_EQ(now.front(), start[gone]);
            EXPECT_EQ(layer->getChildrenCount(), now.size());
        }
        // The front sprite is now one that was never moved off screen, so a further update must
        // remove nothing.
        layer->update(0.f);
        EXPECT_EQ(s.sprites(layer).size(), start.size() - 4);
    }
}

TEST_F(WeatherTest, ASnowFlakeOffTheLeftStaysUntilItHasFallenOut) {
    SnowLayer* snow = SnowLayer::create();
    ASSERT_NE(snow, nullptr);
    const Sprites start = snow->getSprites();
    ASSERT_FALSE(start.empty());
    engine::Sprite* oldest = start.front();
    // Far off to the left but still at its own height. Snow leaves by its height alone, so the
    // sideways position must not remove it, while the fall below the bottom does.
    oldest->setPositionX(-100.f);
    snow->update(0.f);
    EXPECT_EQ(snow->getSprites().front(), oldest);
    oldest->setPositionY(-100.f);
    snow->update(0.f);
    EXPECT_NE(snow->getSprites().front(), oldest);
}

TEST_F(WeatherTest, AStreamNeverUpdatedStandsStill) {
    engine::Scene* scene = engine::Scene::create();
    std::vector<engine::Layer*> layers;
    const std::vector<Stream> all = streams();
    for (const Stream& s : all) {
        layers.push_back(s.create());
        ASSERT_NE(layers.back(), nullptr);
        scene->addChild(layers.back());
    }
    // The layers run in a live scene, yet nothing there calls their update, so three seconds of
    // frames may neither move nor spawn anything.
    runScene(scene);
    std::vector<Sprites> start;
    std::vector<std::vector<float>> ys;
    for (size_t k = 0; k < all.size(); ++k) {
        start.push_back(all[k].sprites(layers[k]));
        ys.emplace_back();
        // Only heights are noted, because snow, sparks and bubbles also move sideways through
        // actions of their own, which the running scene does advance.
        for (const engine::Sprite* sprite : start.back())
            ys.back().push_back(sprite->getPositionY());
    }
    step(3 * kFramesPerSecond);
    for (size_t k = 0; k < all.size(); ++k) {
        SCOPED_TRACE(all[k].name);
        ASSERT_EQ(all[k].sprites(layers[k]), start[k]);
        for (size_t i = 0; i < start[k].size(); ++i)
            EXPECT_EQ(start[k][i]->getPositionY(), ys[k][i]);
    }
}

// What one sprite should be, drawn again from the same seed: its column's chance first, then its own values
// in the order they are made.
struct Expected {
    // The defaults describe what a stream does not draw: sparks and bubbles keep full opacity, and
    // rain keeps a width scale of 1.
    int opacity = 255;
    float scaleX = 1.f, scaleY = 1.f;
    engine::Vec2 position;
    engine::Vec2 drift;        // its own motion, points per second, over the first stretch
    float pinchScaleAt = 0.f;  // bubbles: pulse time t; the scale is checked a little after it
};

// Precondition: the generator stands right behind the chance draw of the given column. Each value
// is drawn in a statement of its own, since C++ leaves the order within an argument list open and
// one swapped draw would shift all that follow.
Expected replayFirstSprite(const Stream& s, int column, const engine::Size& box) {
    const auto rand = &CommonFunction::getRandInt;
    const std::string name = s.name;
    const double w = box.width;
    const double h = box.height;
    const engine::Vec2 grid(W / s.columns * (column + 0.5f), s.initialRows.front());
    Expected e;
    if (name == "rain") {
        e.opacity = rand(153, 204);
        e.scaleY = rand(50, 100) * 0.01f;
        // A whole number from 0 to ten widths, shifted back by five. With a box 2 wide that is 0
        // to 20 less 10, so -10 to 10.
        const double dx = rand(0, 10 * static_cast<int>(std::floor(w))) - 5.0 * w;
        // For a height of 41 the draw runs from 0 to 20 and 10.25 is taken off, which gives -10.25
        // to 9.75, a quarter of the height each way.
        const double dy = rand(0, static_cast<int>(std::floor(std::floor(h) * 0.5))) - 0.25 * h;
        e.position = grid + engine::Vec2(static_cast<float>(dx), static_cast<float>(dy));
        return e;
    }
    if (name == "snow")
        e.opacity = rand(153, 255);
    // Bounds in hundredths, because the generator deals in whole numbers.
    const int lo = name == "snow" ? 60 : name == "sparks" ? 40 : 30;
    const int hi = name == "sparks" ? 70 : 100;
    e.scaleX = e.scaleY = rand(lo, hi) * 0.01f;
    const double dx = rand(0, 2 * static_cast<int>(std::floor(w))) - w;
    const double dy = rand(0, 2 * static_cast<int>(std::floor(h))) - h;
    e.position = grid + engine::Vec2(static_cast<float>(dx), static_cast<float>(dy));
    if (name == "bubbles") {
        // The pulse time comes out between 0.15 and 0.20 s, and the drift below takes 0.4 to 0.5 s
        // for half a box width to the left.
        e.pinchScaleAt = 0.15f + 0.01f * rand(0, 5);
        const float d = 0.4f + 0.01f * rand(0, 10);
        e.drift = engine::Vec2(-0.5f * box.width / d, 0.f);
        return e;
    }
    const int reach = rand(0, name == "snow" ? 5 : 10);
    const float seconds = 1.f + 0.01f * rand(0, 20);
    // A tenth of the screen width is 32 points. Snow gets a factor of 0.5 to 1 and so drifts 16 to
    // 32 points left; sparks get -0.5 to 0.5 and may go up to 16 points either way.
    const float by = name == "snow" ? -0.1f * W * (0.5f + 0.1f * reach) : -0.1f * W * (0.1f * reach - 0.5f);
    e.drift = engine::Vec2(by / seconds, 0.f);
    return e;
}

// Accepts the bounds in either order, since a drift to the left makes the later bound the smaller
// one. At -16 a second, for instance, they are -3.47 and -4.27.
bool within(float v, float a, float b) {
    return v >= std::min(a, b) - 1e-3f && v <= std::max(a, b) + 1e-3f;
}

TEST_F(WeatherTest, EachSpriteDrawsItsValuesInOrder) {
    for (const Stream& s : streams()) {
        SCOPED_TRACE(s.name);
        int checked = 0;
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed);
            engine::setRandomSeed(seed);
            engine::Layer* layer = s.create();
            ASSERT_NE(layer, nullptr);
            ASSERT_FALSE(s.sprites(layer).empty());
            engine::Sprite* sprite = s.sprites(layer).front();

            // Back to the state the layer was created from, so the draws below repeat the ones it
            // made.
            engine::setRandomSeed(seed);
            int column = -1;
            // Stops at the first column that hits, because the layer draws that sprite's own
            // values before the next column's chance. Going on would use up numbers that belong to
            // the sprite.
            for (int j = 0; j < s.columns && column < 0; ++j)
                if (static_cast<float>(engine::random32() % 100) * 0.01f < s.chance)
                    column = j;
            // The layer's front sprite then stands in a later row, and the replay would be set
            // against the wrong draws.
            if (column < 0)
                continue;  // the first row came out empty
            ++checked;
            const Expected e = replayFirstSprite(s, column, sprite->getBoundingBox().size);
            EXPECT_EQ(sprite->getOpacity(), e.opacity);
            EXPECT_FLOAT_EQ(sprite->getScaleX(), e.scaleX);
            EXPECT_FLOAT_EQ(sprite->getScaleY(), e.scaleY);
            EXPECT_NEAR(sprite->getPositionX(), e.position.x, 1e-3f);
            EXPECT_NEAR(sprite->getPositionY(), e.position.y, 1e-3f);

            // Its own motion, with the stream never updated: a quarter second, give or take a frame.
            engine::Scene* scene = engine::Scene::create();
            scene->addChild(layer);
            runScene(scene);
            // With the frame runScene steps, this makes 15 frames, or 0.25 s; the bounds of 13 and
            // 16 frames allow for when the actions begin. The window ends at 0.267 s, before the
            // shortest first stretch of 0.4 s, so the motion is still at its first constant speed.
            step(14);
            const float early = 13.f / kFramesPerSecond;
            const float late = 16.f / kFramesPerSecond;
            EXPECT_TRUE(within(sprite->getPositionX() - e.position.x, e.drift.x * early, e.drift.x * late))
                << sprite->getPositionX() - e.position.x << " for " << e.drift.x << " a second";
            EXPECT_NEAR(sprite->getPositionY(), e.position.y, 1e-3f);
            if (e.pinchScaleAt > 0.f) {
                // Narrowed to 90 % at t, widening again since.
                const float t = e.pinchScaleAt;
                // The width falls to 90 % at t and is back to full at 2t. The window fits between
                // the two for each possible pulse: it opens at 0.217 s, after the latest t of
                // 0.20, and closes at 0.267 s, before the earliest 2t of 0.30.
                const auto scaleAt = [&](float at) { return e.scaleX * (0.9f + 0.1f * (at - t) / t); };
                EXPECT_TRUE(within(sprite->getScaleX(), scaleAt(early), scaleAt(late)))
                    << sprite->getScaleX();
                EXPECT_FLOAT_EQ(sprite->getScaleY(), e.scaleY);
            }
        }
        // Seeds whose first row is empty are skipped, so this keeps the test from passing with
        // hardly any sprite compared.
        EXPECT_GE(checked, 4);
    }
}

TEST_F(WeatherTest, StreamFramesAllocateOnlyTheSpritesTheyAdd) {
    if (!COUNTS_ALLOCATIONS)
        GTEST_SKIP() << "operator new belongs to the sanitizer";
    for (const Stream& s : streams()) {
        SCOPED_TRACE(s.name);
        engine::Layer* layer = s.create();
        ASSERT_NE(layer, nullptr);
        int quietFrames = 0;
        // A minute of frames, long enough for sprites to leave as well as arrive. Removing one
        // must not allocate either.
        for (int f = 0; f < 60 * kFramesPerSecond; ++f) {
            const Sprites& sprites = s.sprites(layer);
            // Remembered before the update: new sprites go to the back of the list, so a changed
            // last element tells that the frame added some.
            const engine::Sprite* newest = sprites.empty() ? nullptr : sprites.back();
            gAllocations = 0;
            gCountAllocations = true;
            layer->update(kFrame);
            gCountAllocations = false;
            const bool added = !sprites.empty() && sprites.back() != newest;
            if (!added) {
                ++quietFrames;
                ASSERT_EQ(gAllocations, 0u) << "frame " << f;
            }
        }
        // At most 240 rows fall due in the minute, for rain at 0.25 s, so at least 3360 of the
        // 3600 frames should be quiet. The bound of 3000 shows that nearly all of them were really
        // measured.
        EXPECT_GT(quietFrames, 50 * kFramesPerSecond);
    }
}

class ThunderTest : public testing_support::GameFixture {
protected:
    // Running the scene is what starts the layer's timer. An ASSERT cannot be used in a function
    // that returns a value, so a failed creation is reported by EXPECT and passed on as null for
    // the caller to check.
    ThunderLayer* run() {
        engine::Scene* scene = engine::Scene::create();
        ThunderLayer* thunder = ThunderLayer::create();
        EXPECT_NE(thunder, nullptr);
        if (!thunder)
            return nullptr;
        scene->addChild(thunder, 2, 2);
        runScene(scene);
        return thunder;
    }
};

TEST_F(ThunderTest, BoltAndFlashStartHiddenOverTheScreen) {
    ThunderLayer* thunder = run();
    ASSERT_NE(thunder, nullptr);
    engine::Node* bolt = thunder->getChildByTag(ThunderLayer::kTagLightning);
    engine::Node* flash = thunder->getChildByTag(ThunderLayer::kTagFlash);
    ASSERT_NE(bolt, nullptr);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(bolt->getPosition(), engine::Vec2(W / 2, H / 2));
    EXPECT_GE(bolt->getBoundingBox().size.height, H - 1e-3f);
    EXPECT_EQ(flash->getContentSize(), engine::Size(W, H));
    // The flash has to be drawn over the bolt, as it whitens the whole screen.
    EXPECT_GT(flash->getLocalZOrder(), bolt->getLocalZOrder());
    EXPECT_EQ(bolt->getOpacity(), 0);
    EXPECT_EQ(flash->getOpacity(), 0);
}

// The bolt picture is 480 points tall: a taller screen stretches it to the full height, a shorter one keeps
// it.
TEST_F(ThunderTest, BoltSpansATallerScreenAndIsNeverShrunk) {
    struct Case {
        float framePixelsHigh;
        float screenHeight;
        float scale;
    };
    // The frame is 640 pixels wide and the design 320 points, so pixels are halved: 1136 give 568
    // points and a scale of 568 / 480 = 1.183. At 400 points the ratio would be 0.83, and the
    // scale stays at 1.
    const Case cases[] = {
        {800.f, 400.f, 1.f},
        {960.f, 480.f, 1.f},
        {1136.f, 568.f, 568.f / 480.f},
        {1280.f, 640.f, 640.f / 480.f},
    };
    engine::Director* director = engine::Director::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screenHeight);
        // The design resolution works out the visible height from the frame size, so the frame has
        // to be set first. The layer is created after both, because it takes its layout from the
        // window size at that moment.
        director->setFrameSize(engine::Size(640.f, c.framePixelsHigh));
        director->setDesignResolutionSize(W, H, engine::ResolutionPolicy::FIXED_WIDTH);
        ASSERT_FLOAT_EQ(director->getWinSize().height, c.screenHeight);
        ThunderLayer* thunder = ThunderLayer::create();
        ASSERT_NE(thunder, nullptr);
        engine::Node* bolt = thunder->getChildByTag(ThunderLayer::kTagLightning);
        engine::Node* flash = thunder->getChildByTag(ThunderLayer::kTagFlash);
        ASSERT_NE(bolt, nullptr);
        ASSERT_NE(flash, nullptr);
        // Both axes get the same factor, so a taller screen also widens the bolt and keeps its
        // shape.
        EXPECT_FLOAT_EQ(bolt->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(bolt->getScaleY(), c.scale);
        EXPECT_EQ(bolt->getPosition(), engine::Vec2(W / 2, c.screenHeight / 2));
        EXPECT_EQ(flash->getContentSize(), engine::Size(W, c.screenHeight));
    }
}

TEST_F(ThunderTest, FlashesEveryFifteenSeconds) {
    ThunderLayer* thunder = run();
    ASSERT_NE(thunder, nullptr);
    engine::Node* bolt = thunder->getChildByTag(ThunderLayer::kTagLightning);
    engine::Node* flash = thunder->getChildByTag(ThunderLayer::kTagFlash);
    ASSERT_NE(bolt, nullptr);
    ASSERT_NE(flash, nullptr);
    // runScene stepped one frame; the first flash is due 15 s after the layer entered.
    int frame = 1;
    std::vector<int> flashes;
    // 46 seconds take in the flashes at 15, 30 and 45 s, near frames 900, 1800 and 2700, and end
    // before a fourth. The flash is at full opacity for one frame before fading, so each is
    // counted once.
    for (; frame <= 46 * kFramesPerSecond; ++frame) {
        step();
        if (flash->getOpacity() == 255)
            flashes.push_back(frame);
    }
    ASSERT_EQ(flashes.size(), 3u);
    for (size_t i = 0; i < flashes.size(); ++i)
        EXPECT_NEAR(flashes[i], static_cast<int>((i + 1) * 15 * kFramesPerSecond), 1) << i;
}

TEST_F(ThunderTest, BoltHoldsThenFadesWhileTheFlashFadesAtOnce) {
    ThunderLayer* thunder = run();
    ASSERT_NE(thunder, nullptr);
    engine::Node* bolt = thunder->getChildByTag(ThunderLayer::kTagLightning);
    engine::Node* flash = thunder->getChildByTag(ThunderLayer::kTagFlash);
    // Called by hand so the test need not wait 15 s for the timer; both nodes must be at full
    // opacity before any frame is stepped.
    thunder->showThunder(0.f);
    EXPECT_EQ(bolt->getOpacity(), 255);
    EXPECT_EQ(flash->getOpacity(), 255);
    // Called between frames, its fades first step a frame later.
    step(7);  // 0.1 s
    EXPECT_EQ(bolt->getOpacity(), 255);
    // Seven steps are six frames of fading, 0.1 s of the flash's 0.25 s. That leaves 60 % of 255,
    // which is 153.
    EXPECT_NEAR(flash->getOpacity(), 153, 2);
    step(9);  // 0.25 s
    EXPECT_EQ(flash->getOpacity(), 0);
    EXPECT_LT(bolt->getOpacity(), 255);
    EXPECT_GT(bolt->getOpacity(), 0);
    // 21 steps in all are 20 frames of fading, one third of a second, by which the bolt must be
    // gone as well.
    step(5);  // 0.33 s and a frame
    EXPECT_EQ(bolt->getOpacity(), 0);
}

// Each flash plays the same fades again on the same nodes: the third fades exactly as the first did, and no
// node gathers actions from flash to flash.
TEST_F(ThunderTest, EveryFlashFadesAlikeWithTheSameActions) {
    ThunderLayer* thunder = run();
    ASSERT_NE(thunder, nullptr);
    engine::Node* bolt = thunder->getChildByTag(ThunderLayer::kTagLightning);
    engine::Node* flash = thunder->getChildByTag(ThunderLayer::kTagFlash);
    ASSERT_NE(bolt, nullptr);
    ASSERT_NE(flash, nullptr);
    // Taken before the first flash, as the figure the nodes must return to after three of them.
    const size_t boltActions = bolt->getNumberOfRunningActions();
    const size_t flashActions = flash->getNumberOfRunningActions();
    std::vector<std::vector<int>> fades;
    for (int frame = 1; frame <= 46 * kFramesPerSecond; ++frame) {
        step();
        if (flash->getOpacity() != 255)
            continue;
        std::vector<int> fade;
        // Records 24 frames, more than the 20 the bolt needs, so each recording ends with both
        // nodes hidden. The frame counter moves on in here too, which keeps the outer limit close
        // to 46 s.
        for (int f = 0; f < 24; ++f, ++frame) {
            fade.push_back(bolt->getOpacity());
            fade.push_back(flash->getOpacity());
            step();
        }
        fades.push_back(fade);
        EXPECT_EQ(bolt->getOpacity(), 0);
        EXPECT_EQ(flash->getOpacity(), 0);
    }
    ASSERT_EQ(fades.size(), 3u);
    // Compared value by value without tolerance: any state carried over from one flash to the next
    // would change the numbers.
    EXPECT_EQ(fades[1], fades[0]);
    EXPECT_EQ(fades[2], fades[0]);
    EXPECT_EQ(bolt->getNumberOfRunningActions(), boltActions);
    EXPECT_EQ(flash->getNumberOfRunningActions(), flashActions);
}

// Shown again before a fade has ended, the fade starts over from full.
TEST_F(ThunderTest, AFlashDuringAFadeStartsItOver) {
    ThunderLayer* thunder = run();
    ASSERT_NE(thunder, nullptr);
    engine::Node* flash = thunder->getChildByTag(ThunderLayer::kTagFlash);
    ASSERT_NE(flash, nullptr);
    thunder->showThunder(0.f);
    step(7);
    const int midway = flash->getOpacity();
    EXPECT_LT(midway, 255);
    thunder->showThunder(0.f);
    EXPECT_EQ(flash->getOpacity(), 255);
    step(7);
    // The same seven steps after the second call must give the same opacity as after the first. An
    // old fade still running beside the new one would leave it darker.
    EXPECT_EQ(flash->getOpacity(), midway);
    step(9);
    EXPECT_EQ(flash->getOpacity(), 0);
}

}  // namespace
