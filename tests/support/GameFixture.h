// A headless engine set up as start-up sets it for the game: a 640 × 960 frame showing 320 × 480 points at
// two pixels per point, the game's resources and atlases, records in a scratch folder, a seeded random
// source, silent recorded audio, the desktop host writing its calls to a log, and the wall clock following
// the frame count. Frames are stepped and touches sent through the real director and dispatcher.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Types.h"
#include "host/desktop/DesktopHost.h"
#include "tests/support/Paths.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace testing_support {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the scene as start-up does (no transition) and steps one frame.
    void runScene(engine::Scene* scene);
    void step(int frames = 1);
    // Finger down, one frame, finger up, one frame.
    void tap(const engine::Vec2& point);
    // The world-space centre of a node's box.
    static engine::Vec2 worldCenter(const engine::Node* node);
    // Follows tags from the running scene down; null when one is missing.
    static engine::Node* findByTags(std::initializer_list<int> tags);
    // The first node of the running scene's tree, depth first, of class T.
    template <class T>
    static T* findFirst();

    std::vector<std::string> hostLines() const;
    std::vector<std::string> logLines() const;
    std::string recordsFile() const { return dir_.file("UserDefault.xml"); }

    TempDir dir_;
    DesktopHost host_;
    uint64_t frames_ = 0;

private:
    static engine::Node* findFirstIf(engine::Node* node, bool (*match)(engine::Node*));
};

template <class T>
T* GameFixture::findFirst() {
    return static_cast<T*>(
        findFirstIf(nullptr, [](engine::Node* n) { return dynamic_cast<T*>(n) != nullptr; }));
}

}  // namespace testing_support
