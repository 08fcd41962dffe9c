// What the four weather streams have in common: the numbers that lay out one stream's grid and its way across
// the screen, the rows drawn from them, the live sprites, oldest first, and the layer that runs them. The
// list holds a reference to each sprite, so an entry stays valid whatever its parent does; only the oldest is
// ever taken off.
#pragma once

#include <cmath>
#include <cstddef>
#include <new>
#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "engine/Types.h"

namespace engine {
class Node;
}  // namespace engine

// One stream's grid and its way across the screen.
struct WeatherStream {
    int columns;
    float chance;         // of each column, per row
    float rowGap;         // between the rows the stream starts with
    float spawnInterval;  // seconds between spawned rows
    float spawnMargin;    // how far outside the edge it comes in by a spawned row starts
    // Comes in at the top and leaves through the bottom; otherwise the other way up. The first rows are laid
    // from the edge the stream comes in by.
    bool falls;
};

class WeatherSprites {
public:
    WeatherSprites();
    WeatherSprites(const WeatherSprites&) = delete;
    WeatherSprites& operator=(const WeatherSprites&) = delete;

    // Places a new sprite, makes it a child of the stream's layer and lists it.
    void add(engine::Node* layer, engine::Sprite* sprite, const engine::Vec2& position);
    // One frame of the stream: every sprite moves by delta, then the oldest goes once its box lies wholly
    // past the edge the stream leaves by. Sprites leave in the order they came, so the oldest is the only one
    // worth looking at.
    void advance(const WeatherStream& stream, const engine::Vec2& delta, const engine::Size& screen);

    bool empty() const { return sprites_.empty(); }
    size_t size() const { return sprites_.size(); }
    const std::vector<engine::RefPtr<engine::Sprite>>& all() const { return sprites_; }

private:
    // Off the list and out of its parent, with clean-up.
    void removeOldest();

    // A vector rather than a deque: once it has grown to the stream's peak it never allocates again.
    std::vector<engine::RefPtr<engine::Sprite>> sprites_;
};

// A stream's spawn draw: true with chance p, from a uniform 32-bit draw taken modulo 100.
bool weatherChance(float p);

// One row of the grid at height y: each column that wins its chance gets make(x, y), left to right.
template <class Make>
void weatherRow(const WeatherStream& stream, const engine::Size& screen, float y, Make&& make) {
    for (int j = 0; j < stream.columns; ++j) {
        if (weatherChance(stream.chance)) {
            make(screen.width / stream.columns * (static_cast<float>(j) + 0.5f), y);
        }
    }
}

// The rows a stream starts with, filling the screen from the edge it comes in by.
template <class Make>
void weatherFirstRows(const WeatherStream& stream, const engine::Size& screen, Make&& make) {
    const int rows = static_cast<int>(std::floor(screen.height / stream.rowGap));
    for (int i = 0; i < rows; ++i) {
        const float fromEdge = (static_cast<float>(i) + 0.5f) * stream.rowGap;
        weatherRow(stream, screen, stream.falls ? screen.height - fromEdge : fromEdge, make);
    }
}

// A row just outside the edge the stream comes in by.
template <class Make>
void weatherSpawnRow(const WeatherStream& stream, const engine::Size& screen, Make&& make) {
    weatherRow(stream, screen, stream.falls ? screen.height + stream.spawnMargin : -stream.spawnMargin, make);
}

// Adds dt to the spawn timer; true, with the timer back at 0, once a row is due.
bool weatherSpawnDue(float& timer, float dt, float interval);

// An offset along one side of a new sprite's box, over spread box lengths centred on 0, in double precision.
double weatherSpread(double length, double spread);

// The scatter of a new sprite about its grid point, from its box after scaling: up to a box width and
// height either way.
engine::Vec2 weatherJitter(const engine::Rect& box);

// The layer of one stream. Self gives its numbers (kStream), makes one sprite (createSprite) and says how far
// the whole stream moves in dt (motion); it may hide prepare() to set itself up before the first rows. The
// front layer calls update once a frame; the layer does not schedule itself.
template <class Self>
class WeatherLayer : public engine::Layer {
public:
    static Self* create() {
        return engine::createAutoreleased(new Self(), [](Self* layer) { return layer->init(); });
    }

    bool init() override {
        if (!Layer::init()) {
            return false;
        }
        size = engine::Director::getInstance()->getWinSize();
        center = engine::Point(size.width * 0.5f, size.height * 0.5f);
        self().prepare();
        setFirstSprites();
        return true;
    }

    void update(float dt) override {
        sprites.advance(Self::kStream, self().motion(dt), size);
        if (weatherSpawnDue(spawnTimer, dt, Self::kStream.spawnInterval)) {
            addSprites();
        }
    }

    void setFirstSprites() {
        weatherFirstRows(Self::kStream, size, [this](float x, float y) { self().createSprite(x, y); });
    }

    void addSprites() {
        weatherSpawnRow(Self::kStream, size, [this](float x, float y) { self().createSprite(x, y); });
    }

    // Oldest first.
    const std::vector<engine::RefPtr<engine::Sprite>>& getSprites() const { return sprites.all(); }

protected:
    WeatherLayer() = default;
    void prepare() {}

    engine::Size size;
    engine::Point center;
    float spawnTimer = 0.f;
    WeatherSprites sprites;

private:
    Self& self() { return static_cast<Self&>(*this); }
};
