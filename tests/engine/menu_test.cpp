// Menus, sprite items and toggles driven through the real event dispatcher and director loop.
#include "engine/Menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"

namespace {

using engine::Menu;
using engine::MenuItem;
using engine::MenuItemSprite;
using engine::MenuItemToggle;
using engine::Node;
using engine::Size;
using engine::TouchPhase;
using engine::Vec2;

using Journal = std::vector<std::string>;

// Where the menu's origin is and where its single 40 × 20 item then lies (x 80..120, y 90..110).
constexpr Vec2 kMenuOrigin{100, 100};
// Alignment centres a lone item on the menu's origin, so this point is both that origin and the
// item's centre.
constexpr Vec2 kOnItem{100, 100};
// Twenty units right of the item's edge at x 120, at the item's own height, so only x puts it
// outside.
constexpr Vec2 kOffItem{140, 100};

// Fixture with a running scene whose floor listener claims any touch that gets past the menu.
// Items and floor write to one journal, so comparing the whole journal shows who got a touch, in
// what order, and that nobody else heard it.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The director is a single shared instance, so a scene left by another test would
        // otherwise still be running here.
        director->reset();
        scene = engine::Scene::create();
        director->runWithScene(scene);
        // Something under every menu that claims whatever reaches it.
        Node* floor = Node::create();
        // Z-order -1 puts the floor behind the menus, which menuWith() adds at 1, so a menu is
        // asked about each touch first.
        scene->addChild(floor, -1);
        auto* below = engine::EventListenerTouchOneByOne::create();
        // Returning true claims the touch. Without that claim the floor would hear no moved or
        // ended events, and the journal could not show a whole touch passing the menu by. The
        // position is not checked, so the floor's lack of a size doesn't matter.
        below->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            journal.push_back("below:began");
            return true;
        };
        below->onTouchMoved = [this](engine::Touch*, engine::Event*) { journal.push_back("below:moved"); };
        below->onTouchEnded = [this](engine::Touch*, engine::Event*) { journal.push_back("below:ended"); };
        dispatcher->addEventListenerWithSceneGraphPriority(below, floor);
    }
    // The floor's callbacks capture this fixture, so the director is reset while the fixture still
    // exists.
    void TearDown() override { director->reset(); }

    // A plain node with a size is enough as a picture, since the tests look only at size, parent
    // and visibility.
    static Node* image(float w, float h) {
        Node* n = Node::create();
        n->setContentSize(Size(w, h));
        return n;
    }
    // A 40 × 20 item (unless told otherwise) that writes its name to the journal when activated.
    MenuItemSprite* item(const std::string& name, Size size = Size(40, 20)) {
        // The two pictures are separate nodes so that their visibility can differ. The callback
        // copies the name because it runs long after the argument has gone.
        return MenuItemSprite::create(image(size.width, size.height), image(size.width, size.height),
                                      [this, name](engine::Ref*) { journal.push_back(name); });
    }
    // A menu at kMenuOrigin with its items aligned in a row, added to `parent` (the scene by default).
    Menu* menuWith(const std::vector<MenuItem*>& items, Node* parent = nullptr) {
        // The menu comes back already entered when its parent is in the running scene, so it can
        // take touches at once.
        Menu* menu = Menu::create(items);
        menu->setPosition(kMenuOrigin);
        // Zero padding makes neighbours touch: two 40-wide items get centres at -20 and 20. A test
        // that wants other positions must set them after this call, or the alignment overwrites
        // them.
        menu->alignItemsHorizontallyWithPadding(0);
        (parent ? parent : scene)->addChild(menu, 1);
        return menu;
    }

    // Goes straight to the dispatcher without running a frame, so a test can look at the state
    // between two phases of one touch.
    void touch(TouchPhase phase, Vec2 at, int id = 1) { dispatcher->dispatchTouch(phase, id, at); }
    // A full press and release at one point, then one turn of the main loop, so that work put off
    // to the end of the frame, such as a scene change or a pool drain, is done on return.
    void tap(Vec2 at) {
        touch(TouchPhase::Began, at);
        touch(TouchPhase::Ended, at);
        director->mainLoop(nullptr);
    }

    // Members are initialised in declaration order, and the dispatcher is fetched through this
    // pointer, so it must stay first.
    engine::Director* director = engine::Director::getInstance();
    engine::EventDispatcher* dispatcher = director->getEventDispatcher();
    engine::Scene* scene = nullptr;
    Journal journal;
};

// --- which touches a menu claims ---

struct ClaimCase {
    const char* name;
    // Runs once the tree is built and running. The ancestor sits between the scene and the menu. A
    // plain function pointer is enough because none of the lambdas in the table captures anything.
    void (*arrange)(Node* ancestor, Menu* menu, MenuItemSprite* item);
    Vec2 at;
    bool claimed;
};

// ItemEdgeCounts uses the top right corner of the box 80..120 by 90..110, so the far edges belong
// to the item. ScaledItemReachesFurther doubles the item about its centre to 60..140 by 80..120,
// which takes in (138, 118), a point outside the unscaled box.
const ClaimCase kClaimCases[] = {
    {"EnabledVisibleItem", [](Node*, Menu*, MenuItemSprite*) {}, kOnItem, true},
    {"ItemEdgeCounts", [](Node*, Menu*, MenuItemSprite*) {}, {120, 110}, true},
    {"BesideTheItem", [](Node*, Menu*, MenuItemSprite*) {}, kOffItem, false},
    {"DisabledItem", [](Node*, Menu*, MenuItemSprite* i) { i->setEnabled(false); }, kOnItem, false},
    {"DisabledMenu", [](Node*, Menu* m, MenuItemSprite*) { m->setEnabled(false); }, kOnItem, false},
    {"InvisibleItem", [](Node*, Menu*, MenuItemSprite* i) { i->setVisible(false); }, kOnItem, false},
    {"InvisibleMenu", [](Node*, Menu* m, MenuItemSprite*) { m->setVisible(false); }, kOnItem, false},
    {"InvisibleAncestor", [](Node* a, Menu*, MenuItemSprite*) { a->setVisible(false); }, kOnItem, false},
    {"PausedMenu", [](Node*, Menu* m, MenuItemSprite*) { m->pause(); }, kOnItem, false},
    {"ScaledItemReachesFurther", [](Node*, Menu*, MenuItemSprite* i) { i->setScale(2); }, {138, 118}, true},
    {"ReEnabledItem",
     [](Node*, Menu*, MenuItemSprite* i) {
         // Goes through both states to show that switching off leaves nothing behind that would
         // block a later touch.
         i->setEnabled(false);
         i->setEnabled(true);
     },
     kOnItem, true},
};

class MenuClaimTest : public MenuTest, public ::testing::WithParamInterface<ClaimCase> {};

// Sends one whole touch per case. A claimed touch must leave just the item's name, which also
// proves that the floor heard none of the three phases. A refused one must reach the floor
// complete and leave the item silent.
TEST_P(MenuClaimTest, ClaimsOnlyOnAnEnabledVisibleItemAndSwallowsWhatItClaims) {
    const ClaimCase& c = GetParam();
    Node* ancestor = Node::create();
    scene->addChild(ancestor, 1);
    MenuItemSprite* button = item("button");
    Menu* menu = menuWith({button}, ancestor);
    // The menu has entered the scene by now, so each case changes a menu that is already
    // listening, not one still being set up.
    c.arrange(ancestor, menu, button);

    touch(TouchPhase::Began, c.at);
    touch(TouchPhase::Moved, c.at);
    touch(TouchPhase::Ended, c.at);
    // Claiming is decided at Began, so there is no mixed outcome: the journal is wholly the item's
    // or wholly the floor's.
    if (c.claimed)
        EXPECT_EQ(journal, (Journal{"button"}));
    else
        EXPECT_EQ(journal, (Journal{"below:began", "below:moved", "below:ended"}));
}

// The name field becomes the test name, so it must be unique in the table and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MenuClaimTest, ::testing::ValuesIn(kClaimCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A menu follows one touch at a time. Finger 2 lands on the same item but is refused and falls
// through to the floor, while finger 1 stays with the menu and still activates the button when it
// lifts last.
TEST_F(MenuTest, ASecondFingerWhileOneIsTrackedGoesBelow) {
    menuWith({item("button")});
    touch(TouchPhase::Began, kOnItem, 1);
    touch(TouchPhase::Began, kOnItem, 2);
    touch(TouchPhase::Ended, kOnItem, 2);
    touch(TouchPhase::Ended, kOnItem, 1);
    EXPECT_EQ(journal, (Journal{"below:began", "below:ended", "button"}));
}

TEST_F(MenuTest, TheTopmostOfOverlappingItemsTakesTheTouch) {
    MenuItemSprite* under = item("under");
    MenuItemSprite* over = item("over");
    menuWith({under, over});
    // Moves both items off their aligned places so that they overlap: the first covers x 80..120
    // and the second 90..130. The tap at x 105 lies in both, and the item added later, which is
    // drawn on top, wins.
    under->setPosition(0, 0);
    over->setPosition(10, 0);
    tap({105, 100});
    EXPECT_EQ(journal, (Journal{"over"}));
}

// --- when the callback runs ---

struct Step {
    TouchPhase phase;
    Vec2 at;
};

// A touch given as a list of steps, with the journal it must leave behind.
struct PathCase {
    const char* name;
    std::vector<Step> steps;
    Journal expected;
};

// The points (85, 95) and (118, 108) are still inside the item. OutAndBackIn shows that leaving
// the item only deselects it: the menu goes on tracking, so returning selects it again. In
// BeganOutsideEndedInside the floor claimed the touch at Began and therefore gets its end too,
// even though that falls on the button.
const PathCase kPathCases[] = {
    {"UpInside", {{TouchPhase::Began, kOnItem}, {TouchPhase::Ended, kOnItem}}, {"button"}},
    {"MovedWithinTheItem",
     {{TouchPhase::Began, kOnItem}, {TouchPhase::Moved, {85, 95}}, {TouchPhase::Ended, {118, 108}}},
     {"button"}},
    {"UpOutside",
     {{TouchPhase::Began, kOnItem}, {TouchPhase::Moved, kOffItem}, {TouchPhase::Ended, kOffItem}},
     {}},
    {"OutAndBackIn",
     {{TouchPhase::Began, kOnItem},
      {TouchPhase::Moved, kOffItem},
      {TouchPhase::Moved, kOnItem},
      {TouchPhase::Ended, kOnItem}},
     {"button"}},
    // The menu claimed it, so nothing below hears the end either.
    {"Cancelled", {{TouchPhase::Began, kOnItem}, {TouchPhase::Cancelled, kOnItem}}, {}},
    {"BeganOutsideEndedInside",
     {{TouchPhase::Began, kOffItem}, {TouchPhase::Ended, kOnItem}},
     {"below:began", "below:ended"}},
};

class MenuPathTest : public MenuTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(MenuPathTest, CallbackRunsOnlyWhenTheTouchEndsOnTheItem) {
    const PathCase& c = GetParam();
    MenuItemSprite* button = item("button");
    menuWith({button});
    for (const Step& s : c.steps)
        touch(s.phase, s.at);
    EXPECT_EQ(journal, c.expected);
    // No path may leave the item pressed, and that includes the cancelled touch and the one that
    // ended outside.
    EXPECT_FALSE(button->isSelected());
    // Whatever happened, the menu is ready for the next tap.
    journal.clear();
    // A menu that still believed it was tracking the old touch would refuse this one, and the
    // floor's entries would appear instead of the button's.
    tap(kOnItem);
    EXPECT_EQ(journal, (Journal{"button"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuPathTest, ::testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The selection follows the finger across items, and the one selected at the end is activated, not
// the one where the touch began. Both flags are checked at each step because the old item must be
// let go as the new one is taken.
TEST_F(MenuTest, SlidingOntoAnotherItemSelectsThatOne) {
    MenuItemSprite* left = item("left");
    MenuItemSprite* right = item("right");
    menuWith({left, right});  // left 60..100, right 100..140
    touch(TouchPhase::Began, {70, 100});
    EXPECT_TRUE(left->isSelected());
    touch(TouchPhase::Moved, {130, 100});
    EXPECT_FALSE(left->isSelected());
    EXPECT_TRUE(right->isSelected());
    touch(TouchPhase::Ended, {130, 100});
    EXPECT_FALSE(right->isSelected());
    EXPECT_EQ(journal, (Journal{"right"}));
}

// The menu had claimed this touch before it was disabled. An empty journal therefore means two
// things: the button did not fire, and the rest of the touch was not handed on to the floor.
TEST_F(MenuTest, DisablingTheMenuDuringATouchCancelsTheTap) {
    MenuItemSprite* button = item("button");
    Menu* menu = menuWith({button});
    touch(TouchPhase::Began, kOnItem);
    menu->setEnabled(false);
    touch(TouchPhase::Ended, kOnItem);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(button->isSelected());
}

TEST_F(MenuTest, SenderIsTheItem) {
    engine::Ref* sender = nullptr;
    // The selected picture may be null; only the normal one is required. The callback's argument
    // is the item itself, so one handler could serve several items.
    MenuItemSprite* button =
        MenuItemSprite::create(image(40, 20), nullptr, [&sender](engine::Ref* s) { sender = s; });
    menuWith({button});
    tap(kOnItem);
    EXPECT_EQ(sender, button);
}

// --- pictures ---

TEST_F(MenuTest, SelectedImageShowsOnlyWhilePressed) {
    MenuItemSprite* button = item("button");
    menuWith({button});
    Node* normal = button->getNormalImage();
    Node* pressed = button->getSelectedImage();
    // Reads both pictures together, so a state that shows both or neither fails as well as one
    // that shows the wrong one.
    auto shown = [&] { return std::vector<bool>{normal->isVisible(), pressed->isVisible()}; };

    EXPECT_EQ(shown(), (std::vector<bool>{true, false}));
    touch(TouchPhase::Began, kOnItem);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true}));
    // The touch is still down here, so the picture depends on whether the finger is over the item,
    // not merely on whether it is pressed.
    touch(TouchPhase::Moved, kOffItem);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false}));
    touch(TouchPhase::Moved, kOnItem);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true}));
    touch(TouchPhase::Ended, kOnItem);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false}));
}

// With three pictures exactly one shows in each state. An item without a disabled picture falls
// back to its normal one, so disabling never leaves it blank.
TEST_F(MenuTest, DisabledItemShowsItsDisabledImageOrElseTheNormalOne) {
    Node* normal = image(40, 20);
    Node* pressed = image(40, 20);
    Node* disabled = image(40, 20);
    MenuItemSprite* withDisabled = MenuItemSprite::create(normal, pressed, disabled);
    withDisabled->setEnabled(false);
    EXPECT_FALSE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());
    EXPECT_TRUE(disabled->isVisible());
    withDisabled->setEnabled(true);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(disabled->isVisible());

    MenuItemSprite* without = MenuItemSprite::create(image(40, 20), image(40, 20));
    without->setEnabled(false);
    EXPECT_TRUE(without->getNormalImage()->isVisible());
    EXPECT_FALSE(without->getSelectedImage()->isVisible());
}

// A node can have one parent and be added once, so sharing it between the slots must give one
// child, not two. Showing one slot and hiding the other must not hide the shared node either,
// whichever way the state changes.
TEST_F(MenuTest, OneNodeMayBeBothNormalAndSelectedImage) {
    Node* picture = image(30, 30);
    MenuItemSprite* button = MenuItemSprite::create(picture, picture);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getChildrenCount(), 1u);
    button->selected();
    EXPECT_TRUE(picture->isVisible());
    button->unselected();
    EXPECT_TRUE(picture->isVisible());
}

TEST_F(MenuTest, ImagesAreChildrenAtTheCornerAndTheNormalOneSetsTheSize) {
    Node* normal = image(50, 30);
    Node* pressed = image(10, 10);
    // A centred anchor would normally shift the picture by half its size. The box at (0, 0) below
    // shows that the item places it by its corner whatever its anchor.
    normal->setAnchorPoint({0.5f, 0.5f});
    MenuItemSprite* button = MenuItemSprite::create(normal, pressed);
    EXPECT_EQ(normal->getParent(), button);
    EXPECT_EQ(pressed->getParent(), button);
    // The 10 × 10 pressed picture has no say in the item's size, so pressing doesn't change the
    // touch area.
    EXPECT_EQ(button->getContentSize(), Size(50, 30));
    EXPECT_EQ(normal->getBoundingBox(), engine::Rect(0, 0, 50, 30));
    EXPECT_EQ(button->getChildrenCount(), 2u);
}

// A slot holds its image, so an item whose children were taken away still shows its state safely.
TEST_F(MenuTest, ImagesOutliveTheirRemovalFromTheItem) {
    Node* normal = image(40, 20);
    Node* pressed = image(40, 20);
    MenuItemSprite* button = MenuItemSprite::create(normal, pressed);
    // The item is in no tree, so without this reference the drain below would destroy it.
    button->retain();
    engine::AutoreleasePool::getInstance().drain();  // the tree and the slots are all that hold the images
    button->removeAllChildrenWithCleanup(true);
    engine::AutoreleasePool::getInstance().drain();
    // Changing state touches both slots, so this would use freed nodes if the children list had
    // been their only owner.
    button->selected();
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    button->unselected();
    EXPECT_TRUE(normal->isVisible());
    EXPECT_EQ(button->getNormalImage(), normal);
    EXPECT_EQ(normal->getParent(), nullptr);
    button->release();
}

// Creation fails with null instead of giving an item that has nothing to show. For a toggle this
// covers an empty list as well as a null among valid items.
TEST_F(MenuTest, RefusesAnItemWithoutANormalImage) {
    EXPECT_EQ(MenuItemSprite::create(nullptr, image(10, 10)), nullptr);
    EXPECT_EQ(MenuItemToggle::createWithCallback(nullptr, {}), nullptr);
    EXPECT_EQ(MenuItemToggle::createWithCallback(nullptr, {item("a"), nullptr}), nullptr);
}

// Unlike a toggle, a menu skips a null entry and keeps the others.
TEST_F(MenuTest, NullItemsAreLeftOutOfTheMenu) {
    Menu* menu = Menu::createWithArray({item("a"), nullptr, item("b")});
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getChildrenCount(), 2u);
}

// Half opacity on both menu and item gives 128 × 128 / 255, about 64, at the picture, whose own
// opacity is full. The colour is set on the menu alone, so it must pass through the item
// unchanged.
TEST_F(MenuTest, OpacityAndColourCascadeFromMenuThroughItemToImages) {
    MenuItemSprite* button = item("button");
    Menu* menu = menuWith({button});
    menu->setOpacity(128);
    menu->setColor(engine::Color3B(255, 0, 255));
    button->setOpacity(128);
    EXPECT_EQ(button->getNormalImage()->getDisplayedOpacity(), 64);
    EXPECT_EQ(button->getNormalImage()->getDisplayedColor(), engine::Color3B(255, 0, 255));
}

// --- toggles ---

TEST_F(MenuTest, ToggleSwitchesStateBeforeItsCallback) {
    std::vector<unsigned> seen;
    MenuItemToggle* toggle = nullptr;
    // Declared before it is assigned because the callback reads it through a reference; it holds
    // the toggle by the time a tap runs the callback.
    toggle =
        MenuItemToggle::createWithCallback([&](engine::Ref*) { seen.push_back(toggle->getSelectedIndex()); },
                                           {item("s0"), item("s1"), item("s2")});
    ASSERT_NE(toggle, nullptr);
    menuWith({toggle});
    // Three states and four taps: the index goes from 0 to 1 and 2, wraps to 0 and reaches 1
    // again. The callback records the new index each time, so the switch has happened before it
    // runs.
    for (int i = 0; i < 4; ++i)
        tap(kOnItem);
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 2, 0, 1}));
    // The sub-items' own callbacks are not the toggle's.
    EXPECT_TRUE(journal.empty());
}

// The items not selected are detached, not hidden, and the toggle takes the size of the current
// one. The 60 × 30 item is therefore placed at (30, 15), the middle of the resized toggle.
TEST_F(MenuTest, ToggleShowsOnlyItsSelectedItem) {
    MenuItemSprite* small = item("small", Size(20, 10));
    MenuItemSprite* large = item("large", Size(60, 30));
    MenuItemToggle* toggle = MenuItemToggle::createWithCallback(nullptr, {small, large});
    EXPECT_EQ(toggle->getSelectedItem(), small);
    EXPECT_EQ(toggle->getContentSize(), Size(20, 10));

    toggle->setSelectedIndex(1);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_EQ(toggle->getSelectedItem(), large);
    EXPECT_EQ(toggle->getChildren(), (std::vector<Node*>{large}));
    EXPECT_EQ(toggle->getContentSize(), Size(60, 30));
    EXPECT_EQ(large->getPosition(), Vec2(30, 15));
    EXPECT_EQ(small->getParent(), nullptr);

    toggle->setSelectedIndex(2);  // out of range: ignored
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    // Setting the index from code runs no item's callback.
    EXPECT_TRUE(journal.empty());
}

// The toggle passes its pressed and enabled states to the item it shows. Once it is disabled,
// neither a direct activate() nor a tap may switch it, so the index stays at 1 and the callback
// count at the single call from the first tap.
TEST_F(MenuTest, PressedToggleShowsItsItemPressedAndDisabledToggleStays) {
    MenuItemSprite* on = item("on");
    MenuItemSprite* off = item("off");
    int calls = 0;
    MenuItemToggle* toggle = MenuItemToggle::createWithCallback([&](engine::Ref*) { ++calls; }, {on, off});
    menuWith({toggle});
    touch(TouchPhase::Began, kOnItem);
    EXPECT_TRUE(on->getSelectedImage()->isVisible());
    touch(TouchPhase::Ended, kOnItem);
    // The item that was pressed is no longer the one shown, and it must not come back later still
    // looking pressed.
    EXPECT_FALSE(on->isSelected());
    EXPECT_EQ(toggle->getSelectedItem(), off);

    toggle->setEnabled(false);
    EXPECT_FALSE(off->isEnabled());
    toggle->activate();
    tap(kOnItem);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_EQ(calls, 1);
}

// --- layout ---

struct ItemShape {
    Size size;
    float scale;
};

// The positions are the expected centres, relative to the menu's origin and in the order of the
// items.
struct AlignCase {
    const char* name;
    bool vertical;
    float padding;
    std::vector<ItemShape> items;
    std::vector<Vec2> positions;
};

// VerticalPadded has heights 20, 30 and a scaled 20 with two gaps of 10, 90 in all, so it starts
// at y 45 and goes down: the centres are 35, 0 and -35. HorizontalFive has widths 30 and 15 with a
// gap of 5, 50 in all, so it starts at x -25 and the centres are -10 and 17.5.
const AlignCase kAlignCases[] = {
    {"VerticalPadded", true, 10, {{{40, 20}, 1}, {{60, 30}, 1}, {{20, 10}, 2}}, {{0, 35}, {0, 0}, {0, -35}}},
    {"VerticalFive", true, 5, {{{40, 20}, 1}, {{40, 20}, 1}}, {{0, 12.5f}, {0, -12.5f}}},
    {"VerticalOne", true, 50, {{{40, 20}, 1}}, {{0, 0}}},
    {"HorizontalPadded",
     false,
     5,
     {{{40, 20}, 1}, {{60, 30}, 1}, {{20, 10}, 2}},
     {{-55, 0}, {0, 0}, {55, 0}}},
    {"HorizontalFive", false, 5, {{{30, 10}, 1}, {{30, 10}, 0.5f}}, {{-10, 0}, {17.5f, 0}}},
    {"HorizontalOverlapping", false, -10, {{{40, 20}, 1}, {{40, 20}, 1}}, {{-15, 0}, {15, 0}}},
};

class MenuAlignTest : public MenuTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(MenuAlignTest, ItemsAreCentredOnTheOriginWithThePaddingBetween) {
    const AlignCase& c = GetParam();
    Menu* menu = Menu::create();
    std::vector<MenuItem*> items;
    for (const ItemShape& shape : c.items) {
        MenuItemSprite* i = item("i", shape.size);
        // Must come before the alignment, which measures the items at their scaled size and is not
        // repeated when a scale changes later.
        i->setScale(shape.scale);
        menu->addChild(i);
        items.push_back(i);
    }
    // A negative padding overlaps the items.
    if (c.vertical)
        menu->alignItemsVerticallyWithPadding(c.padding);
    else
        menu->alignItemsHorizontallyWithPadding(c.padding);
    // Stops the test on a table row with mismatched lists, since the loop below indexes both with
    // one counter.
    ASSERT_EQ(items.size(), c.positions.size());
    for (size_t k = 0; k < items.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(items[k]->getPositionX(), c.positions[k].x);
        EXPECT_FLOAT_EQ(items[k]->getPositionY(), c.positions[k].y);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuAlignTest, ::testing::ValuesIn(kAlignCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two 20-wide boxes and a gap of 10 span -25..25. The two nodes have different anchors, so their
// positions are measured from different points, but their boxes must still line up.
TEST_F(MenuTest, ItemsOfAnyAnchorAreLaidOutByTheirBoxes) {
    Menu* menu = Menu::create();
    Node* corner = image(20, 20);  // a plain node, anchored at its corner
    MenuItemSprite* centred = item("c", Size(20, 20));
    menu->addChild(corner);
    menu->addChild(centred);
    menu->alignItemsHorizontallyWithPadding(10);
    EXPECT_EQ(corner->getBoundingBox(), engine::Rect(-25, -10, 20, 20));
    EXPECT_EQ(centred->getBoundingBox(), engine::Rect(5, -10, 20, 20));
}

// With the origin in the middle of the screen, an item at (0, 0) appears at the centre. The menu's
// position is where its corner goes, so its anchor does not shift the items.
TEST_F(MenuTest, MenuIsFullScreenAtTheCentreAndIgnoresItsAnchor) {
    Menu* menu = Menu::create();
    const Size screen = director->getVisibleSize();
    EXPECT_EQ(menu->getContentSize(), screen);
    EXPECT_TRUE(menu->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(menu->getPosition(), Vec2(screen.width / 2, screen.height / 2));
}

// --- callbacks that tear things down ---

TEST_F(MenuTest, CallbackMayRemoveItsOwnMenu) {
    // Filled in after the button exists, because the callback needs the menu and the menu needs
    // the button.
    Menu* menu = nullptr;
    MenuItemSprite* button = MenuItemSprite::create(image(40, 20), image(40, 20), [&](engine::Ref*) {
        journal.push_back("button");
        menu->removeFromParentAndCleanup(true);  // the scene held the only reference
    });
    menu = menuWith({button});
    director->mainLoop(nullptr);  // drain the pool: the scene alone keeps the menu
    // The phases are sent separately instead of with tap(), so the journal is checked before the
    // main loop runs again.
    touch(TouchPhase::Began, kOnItem);
    touch(TouchPhase::Ended, kOnItem);
    EXPECT_EQ(journal, (Journal{"button"}));
    director->mainLoop(nullptr);
    // With the menu gone the next tap reaches what was under it.
    tap(kOnItem);
    EXPECT_EQ(journal, (Journal{"button", "below:began", "below:ended"}));
}

// The callback sets next, so finding it as the running scene also shows that the callback ran.
TEST_F(MenuTest, CallbackMayReplaceTheScene) {
    engine::Scene* next = nullptr;
    menuWith({MenuItemSprite::create(image(40, 20), nullptr, [&](engine::Ref*) {
        next = engine::Scene::create();
        director->replaceScene(next);
    })});
    director->mainLoop(nullptr);
    // The old scene, its menu and the item go at the scene change; the item's tap is over by then.
    tap(kOnItem);
    EXPECT_EQ(director->getRunningScene(), next);
    tap(kOnItem);
    EXPECT_EQ(director->getRunningScene(), next);
}

TEST_F(MenuTest, MenuHearsAgainAfterLeavingAndReenteringTheScene) {
    MenuItemSprite* button = item("button");
    Menu* menu = menuWith({button});
    // Keeps the menu alive while it has no parent. It is given up only after the scene holds the
    // menu again.
    menu->retain();
    touch(TouchPhase::Began, kOnItem);
    // Removing without cleanup lets the menu be used again. Leaving the scene must still end the
    // touch in progress: the button is let go, and the Ended that follows activates nothing, so
    // the journal holds only the later tap.
    menu->removeFromParentAndCleanup(false);
    EXPECT_FALSE(button->isSelected());
    touch(TouchPhase::Ended, kOnItem);
    scene->addChild(menu, 1);
    menu->release();
    tap(kOnItem);
    EXPECT_EQ(journal, (Journal{"button"}));
}

// --- scene dump ---

TEST_F(MenuTest, DumpSaysWhetherMenusAndItemsAreEnabled) {
    MenuItemSprite* button = item("button");
    Menu* menu = menuWith({button});
    for (bool enabled : {true, false}) {
        menu->setEnabled(enabled);
        button->setEnabled(enabled);
        const char* value = enabled ? "true" : "false";
        // The casts give both pointers one type, which the braced list needs.
        for (const Node* node : {static_cast<const Node*>(menu), static_cast<const Node*>(button)}) {
            // Fresh for each node, because the comparison expects the enabled field and nothing
            // else.
            engine::DumpFields fields;
            node->addDumpFields(fields);
            EXPECT_EQ(fields, (engine::DumpFields{{"enabled", value}}));
        }
    }
}

}  // namespace
