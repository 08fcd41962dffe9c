// A running scene for action tests, stepped by whole frames of the director. An action run between frames
// belongs to the frame that comes next and takes its first step in the one after: startFrame() runs that
// first frame, so that afterwards runFrames(n) gives exactly n steps.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace action_testing {

class ActionFrames : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogToStderr(false);
        director().reset();
        scene_ = engine::Scene::create();
        director().runWithScene(scene_);
    }

    void TearDown() override {
        director().reset();
        engine::setLogToStderr(true);
    }

    static engine::Director& director() { return *engine::Director::getInstance(); }

    // A node in the running scene, held by the scene.
    engine::Node* addNode() {
        engine::Node* node = engine::Node::create();
        scene_->addChild(node);
        return node;
    }

    void runFrames(int count) {
        for (int i = 0; i < count; ++i)
            director().mainLoop(nullptr);
    }
    void startFrame() { runFrames(1); }

    // Steps taken so far by an action run just before startFrame() at frame `startedAt`.
    uint64_t stepsSince(uint64_t startedAt) const { return director().getTotalFrames() - startedAt; }

    engine::Scene* scene_ = nullptr;
};

}  // namespace action_testing
