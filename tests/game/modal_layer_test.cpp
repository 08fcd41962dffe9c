/*
 * Shows overlays built on ModalLayer in a test scene and checks that they take each touch while
 * they are up and let touches through once closed. PlainModal writes down its name whenever it is
 * offered a touch, and the fixture's counter tells what arrived beyond the overlay. Reading the
 * two together separates a swallowed touch from one that was never delivered.
 */
#include "Game/Layers/ModalLayer.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "engine/ActionInterval.h"
#include "engine/EventListener.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "tests/game/OverlayTestScene.h"

namespace {

// The bare base, with a record of the touches it was offered.
class PlainModal : public ModalLayer {
public:
    static PlainModal* create(std::vector<std::string>* record, const char* name) {
        return engine::createAutoreleased(new PlainModal(), [&](PlainModal* layer) {
            // The record and the name are set before init(), so they are in place for anything
            // init() sets off. The result of init() is handed back to createAutoreleased().
            layer->record_ = record;
            layer->name_ = name;
            return layer->init();
        });
    }
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override {
        // The offer is noted before the base class decides whether to take the touch. A null
        // record is allowed and simply turns the notes off.
        if (record_)
            record_->push_back(name_);
        return ModalLayer::onTouchBegan(touch, event);
    }
    engine::Size size() const { return winSize; }
    engine::Vec2 middle() const { return center; }

private:
    std::vector<std::string>* record_ = nullptr;
    std::string name_;
};

class ModalLayerTest : public overlay_test::OverlayFixture {};

TEST_F(ModalLayerTest, KnowsTheWindowAndItsCentre) {
    PlainModal* modal = PlainModal::create(nullptr, "modal");
    ASSERT_NE(modal, nullptr);
    EXPECT_FLOAT_EQ(modal->size().width, 320.f);
    EXPECT_FLOAT_EQ(modal->size().height, 480.f);
    EXPECT_FLOAT_EQ(modal->middle().x, 160.f);
    EXPECT_FLOAT_EQ(modal->middle().y, 240.f);
    ASSERT_NE(modal->getTouchListener(), nullptr);
    EXPECT_TRUE(modal->getTouchListener()->isSwallowTouches());
}

TEST_F(ModalLayerTest, SwallowsEveryTouchWhereverItLands) {
    // A button below the overlay, which a touch on it would press if it got through.
    int pressed = 0;
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName("ending_btn_1_jp.png");
    ASSERT_NE(picture, nullptr);
    auto* item = engine::MenuItemSprite::create(picture, nullptr, [&pressed](engine::Ref*) { ++pressed; });
    engine::Menu* menu = engine::Menu::create({item});
    ASSERT_NE(menu, nullptr);
    menu->setPosition(160, 240);
    scene()->addChild(menu, 1, 1);

    std::vector<std::string> record;
    show(PlainModal::create(&record, "modal"), 9);

    // The button is hit both at the menu's position and at its own centre; the rest are corners,
    // edges and open ground of the 320 x 480 window. Each touch gets a new id, and the record must
    // end with six entries, one for each finger put down.
    const engine::Vec2 points[] = {{160, 240}, {0, 0}, {319, 479}, {5, 470}, {300, 10}, worldCenter(item)};
    int id = 0;
    for (const engine::Vec2& p : points) {
        touchDown(p, id);
        step();
        touchUp(p, id);
        step();
        ++id;
    }
    EXPECT_EQ(record.size(), std::size(points));
    EXPECT_EQ(counter->oneByOne, 0);
    EXPECT_EQ(counter->allAtOnce, 0);
    EXPECT_EQ(pressed, 0);
}

TEST_F(ModalLayerTest, TheTopmostOfTwoStackedModalsTakesTheTouch) {
    std::vector<std::string> record;
    // Added upper first: the order in the tree, not of creation, decides.
    show(PlainModal::create(&record, "upper"), 15);
    show(PlainModal::create(&record, "lower"), 9);
    tap({160, 240});
    // The lower modal is not even offered the touch, or its name would be in the record too.
    EXPECT_EQ(record, std::vector<std::string>{"upper"});
    EXPECT_EQ(counter->oneByOne, 0);
}

TEST_F(ModalLayerTest, ClosingRemovesItStopsItsActionsAndLetsTouchesThroughAgain) {
    std::vector<std::string> record;
    PlainModal* modal = show(PlainModal::create(&record, "modal"), 9);
    // Closing takes the layer out of its parent. This reference keeps it alive so that the checks
    // after the close can still read it.
    modal->retain();
    // Five seconds is long enough that the action can stop only because of the close, not by
    // running out.
    modal->runAction(engine::FadeOut::create(5.f));
    ASSERT_EQ(modal->getNumberOfRunningActions(), 1u);

    modal->menuCloseCallBack();
    EXPECT_EQ(modal->getParent(), nullptr);
    EXPECT_EQ(scene()->getChildByTag(9), nullptr);
    EXPECT_EQ(modal->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(modal->getTouchListener()->isRegistered());
    modal->release();

    tap({160, 240});
    EXPECT_TRUE(record.empty());
    EXPECT_EQ(counter->oneByOne, 1);
    EXPECT_EQ(counter->allAtOnce, 1);
}

TEST_F(ModalLayerTest, ALayerShownAgainSwallowsAgain) {
    std::vector<std::string> record;
    PlainModal* modal = show(PlainModal::create(&record, "modal"), 9);
    // Between the removal and the second show() no parent holds the layer, so the test must. It
    // can let go as soon as the scene has it back.
    modal->retain();
    modal->removeFromParentAndCleanup(false);
    show(modal, 9);
    modal->release();
    tap({100, 100});
    EXPECT_EQ(record.size(), 1u);
    EXPECT_EQ(counter->oneByOne, 0);
}

}  // namespace
