/*
 * Counts frames without a touch and, after enough of them, puts a stage on the host and flies it
 * by turning the autopilot's decisions into touches. Whether flight_ is null decides what update
 * does: count, or fly. A screen touch resets the count and ends a flight, while a crashed flight
 * is replaced by a new one without going back to counting.
 */
#include "Menu/AttractMode.h"

#include <new>
#include <vector>

#include "Game/InputLayer.h"
#include "Game/Layers/Stage1Layer.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Log.h"
#include "engine/Touch.h"

namespace {

// The autopilot's finger, apart from any the screen reports.
constexpr int kFlightFinger = 99;

}  // namespace

AttractMode* AttractMode::create(engine::Node* host, int flightZ) {
    return engine::createAutoreleased(new AttractMode(),
                                      [host, flightZ](AttractMode* a) { return a->init(host, flightZ); });
}

bool AttractMode::init(engine::Node* host, int flightZ) {
    if (!Layer::init() || !host)
        return false;
    host_ = host;
    flightZ_ = flightZ;
    listener_ = engine::EventListenerTouchOneByOne::create();
    if (!listener_) {
        engine::log("AttractMode: could not create the touch listener");
        return false;
    }
    // Drawn on top, it sees every touch first: it takes the one that ends a flight and lets the rest by.
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](engine::Touch*, engine::Event*) { return touchBegan(); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_,
                                                                                                  this);
    return true;
}

void AttractMode::onEnter() {
    Layer::onEnter();
    idle_ = 0;
    scheduleUpdate();
}

// The autopilot's own touches do not pass through here, since fly hands them straight to the input
// layer; otherwise a flight would end itself.
bool AttractMode::touchBegan() {
    idle_ = 0;
    if (!flight_)
        return false;
    endFlight();
    return true;
}

void AttractMode::update(float) {
    if (!flight_) {
        // Counts frames, not seconds: 1200 frames are 20 s at 60 frames a second and longer at a
        // slower rate.
        if (++idle_ >= kIdleFrames)
            startFlight();
        return;
    }
    fly();
}

void AttractMode::startFlight() {
    // Reset before the stage is made, so a failure waits out the whole idle time again instead of
    // retrying every frame.
    idle_ = 0;
    Stage1Layer* stage = Stage1Layer::create();
    if (!stage) {
        engine::log("AttractMode: no stage to fly");
        return;
    }
    host_->addChild(stage, flightZ_, kTagFlight);
    flight_ = stage;
    // What the last flight left behind must be gone before the run starts: a finger still marked
    // as down would make fly skip the first press.
    pilot_.forget();
    fingerDown_ = false;
    crashed_ = 0;
    stage->gameStart();
}

void AttractMode::endFlight() {
    if (!flight_)
        return;
    host_->removeChild(flight_, true);
    // The host held the stage, so the pointer must not be used after the removal; null also sends
    // update back to counting.
    flight_ = nullptr;
    fingerDown_ = false;
    idle_ = 0;
}

void AttractMode::fly() {
    flight_->describeObstacles(view_);
    if (!view_.running) {
        // A crash: watched a moment, then a new flight.
        if (++crashed_ >= kCrashFrames) {
            endFlight();
            startFlight();
        }
        return;
    }
    const bool down = pilot_.decide(view_);
    // Only changes are sent: a press held for 30 frames is one began and, later, one ended.
    if (down == fingerDown_)
        return;
    fingerDown_ = down;
    // Straight into the flight's own input layer, as the screen's touches reach it.
    auto* input = dynamic_cast<InputLayer*>(flight_->getChildByTag(StageLayer::kTagInputLayer));
    if (!input)
        return;
    // The touch lives on the stack and is valid only during the call below, so the input layer
    // must not keep the pointer.
    engine::Touch touch(kFlightFinger, engine::Vec2(160.f, 100.f));
    const std::vector<engine::Touch*> touches{&touch};
    if (down)
        input->onTouchesBegan(touches, nullptr);
    else
        input->onTouchesEnded(touches, nullptr);
}
