// The title's attract mode: after 20 s untouched the autopilot flies stage 1 behind the menu, a touch takes
// the flight away and leaves the title as it was, and nothing the flight does reaches the records or the
// host.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "App/PrivateUserDefault.h"
#include "Game/Layers/StageLayer.h"
#include "Menu/AttractMode.h"
#include "Menu/TitleScene.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "tests/support/GameFixture.h"

namespace {

// Left of the menus and below the icon row: a touch on nothing.
const engine::Vec2 kEmptySpot(6.f, 6.f);

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class AttractModeTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        runScene(TitleScene::createScene(false));
        title_ = dynamic_cast<TitleScene*>(findByTags({1}));
        ASSERT_NE(title_, nullptr);
        attract_ = dynamic_cast<AttractMode*>(title_->getChildByTag(TitleScene::kTagAttract));
        ASSERT_NE(attract_, nullptr);
    }
    // Tag, z-order and visibility of every child of the title.
    std::vector<std::string> titleChildren() const {
        std::vector<std::string> out;
        for (engine::Node* child : title_->getChildren())
            out.push_back(std::to_string(child->getTag()) + "/" + std::to_string(child->getLocalZOrder()) +
                          (child->isVisible() ? " shown" : " hidden"));
        return out;
    }
    engine::Node* flight() const { return title_->getChildByTag(AttractMode::kTagFlight); }

    TitleScene* title_ = nullptr;
    AttractMode* attract_ = nullptr;
};

TEST_F(AttractModeTest, TheFlightBeginsAfterTwentySecondsUntouched) {
    step(AttractMode::kIdleFrames - 5);
    EXPECT_EQ(flight(), nullptr);
    step(5);
    ASSERT_NE(flight(), nullptr);
    // Behind the title and the menus.
    EXPECT_LT(flight()->getLocalZOrder(), TitleScene::kTagTitle);
    const float x =
        dynamic_cast<StageLayer*>(flight())->getChildByTag(StageLayer::kTagPlayer)->getPositionX();
    step(30);
    EXPECT_GT(dynamic_cast<StageLayer*>(flight())->getChildByTag(StageLayer::kTagPlayer)->getPositionX(), x);
}

TEST_F(AttractModeTest, ATouchStartsTheTwentySecondsAgain) {
    step(AttractMode::kIdleFrames - 100);
    tap(kEmptySpot);
    step(150);
    EXPECT_EQ(flight(), nullptr);
    step(AttractMode::kIdleFrames);
    EXPECT_NE(flight(), nullptr);
}

TEST_F(AttractModeTest, AnyTouchEndsTheFlightAndLeavesTheTitleAsItWas) {
    step(2);
    const std::vector<std::string> before = titleChildren();
    step(AttractMode::kIdleFrames + 300);
    ASSERT_TRUE(attract_->isFlying());
    tap(kEmptySpot);
    EXPECT_FALSE(attract_->isFlying());
    EXPECT_EQ(flight(), nullptr);
    EXPECT_EQ(titleChildren(), before);
    // The touch went to the flight only: the title is still the running screen after a fade's time.
    step(60);
    EXPECT_EQ(findByTags({1}), title_);
}

TEST_F(AttractModeTest, TheFlightChangesNoRecordsAndCallsNoHost) {
    step(2);
    const std::string records = readAll(recordsFile());
    const size_t hostCalls = hostLines().size();
    // A long flight: the autopilot passes pairs, crashes are followed by new flights.
    step(AttractMode::kIdleFrames + 60 * 60);
    EXPECT_TRUE(attract_->isFlying());
    EXPECT_EQ(PrivateUserDefault::getPlayCount(1), 0);
    EXPECT_EQ(PrivateUserDefault::getTotalPlayCount(), 0);
    EXPECT_EQ(PrivateUserDefault::getBestScore(1), 0);
    EXPECT_EQ(PrivateUserDefault::getTotalScore(), 0);
    EXPECT_EQ(readAll(recordsFile()), records);
    EXPECT_EQ(hostLines().size(), hostCalls);
}

}  // namespace
