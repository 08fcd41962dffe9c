/*
 * Drives an input mapper with mouse, key and touch calls and checks the touch changes it reports
 * through its callback. The fixture's callback appends each change to a list, so a test can
 * compare phase, finger id, point and order in one vector comparison. Input that should be ignored
 * is tested by its absence: an extra entry would break the equality.
 */
#include "app/InputMapper.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::TouchPhase;
using engine::Vec2;

struct Change {
    TouchPhase phase;
    int id;
    Vec2 point;
    // Lets EXPECT_EQ compare whole vectors, so a change with the right phase but the wrong finger
    // or point still fails.
    bool operator==(const Change& o) const { return phase == o.phase && id == o.id && point == o.point; }
};

// GoogleTest finds this through the argument's namespace and uses it to print a failing vector.
// The phase appears as its number.
std::ostream& operator<<(std::ostream& out, const Change& c) {
    return out << "{phase " << int(c.phase) << ", id " << c.id << ", (" << c.point.x << ", " << c.point.y
               << ")}";
}

class InputMapperTest : public ::testing::Test {
protected:
    std::vector<Change> changes;
    // Declared after the list its callback writes to, so the list is built first and destroyed
    // last.
    app::InputMapper mapper{[this](TouchPhase p, int id, const Vec2& at) { changes.push_back({p, id, at}); }};
};

constexpr int kSpace = 32;
constexpr int kW = 'w';
constexpr int kUp = 1073741906;

TEST_F(InputMapperTest, MouseDragIsOneFingerAndMovesWithoutTheButtonAreIgnored) {
    // No button is down yet, so this must add no entry.
    mapper.mouseMotion({5, 5});
    mapper.mouseButton(true, {10, 20});
    mapper.mouseButton(true, {11, 20});  // a second press of the same button changes nothing
    mapper.mouseMotion({10, 20});        // no movement: nothing
    mapper.mouseMotion({15, 25});
    mapper.mouseButton(false, {15, 25});
    mapper.mouseMotion({30, 30});
    const std::vector<Change> expected = {{TouchPhase::Began, app::InputMapper::kMouseFinger, {10, 20}},
                                          {TouchPhase::Moved, app::InputMapper::kMouseFinger, {15, 25}},
                                          {TouchPhase::Ended, app::InputMapper::kMouseFinger, {15, 25}}};
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(mapper.fingersDown(), 0u);
}

TEST_F(InputMapperTest, FingerKeysHeldTogetherAreOneFingerAndRepeatsAreIgnored) {
    const Vec2 centre(160, 240);
    mapper.fingerKey(kSpace, true, false, centre);
    mapper.fingerKey(kSpace, true, true, centre);  // auto-repeat
    mapper.fingerKey(kW, true, false, centre);
    // Two keys hold the same finger here. Letting go of space leaves W, so the finger stays down
    // and the count of changes stays at one.
    mapper.fingerKey(kSpace, false, false, centre);
    EXPECT_EQ(changes.size(), 1u);                // W still holds the finger down
    mapper.fingerKey(kUp, false, false, centre);  // never pressed
    mapper.fingerKey(kW, false, false, centre);
    mapper.fingerKey(kW, false, false, centre);  // already up
    const std::vector<Change> expected = {{TouchPhase::Began, app::InputMapper::kKeyFinger, centre},
                                          {TouchPhase::Ended, app::InputMapper::kKeyFinger, centre}};
    EXPECT_EQ(changes, expected);
}

TEST_F(InputMapperTest, TouchContactsGetTheLowestFreeFingerIds) {
    mapper.touchDown(900, {1, 1});
    mapper.touchDown(901, {2, 2});
    mapper.touchUp(900, {1, 1});
    mapper.touchDown(902, {3, 3});  // takes the id 900 gave back
    mapper.touchMove(901, {4, 4});
    mapper.touchMove(777, {5, 5});  // unknown contact
    mapper.touchUp(777, {5, 5});
    // Contact ids are mapped to small finger ids: 900 gets first and 901 gets first + 1. Once 900
    // lifts, 902 gets first again rather than first + 2.
    const int first = app::InputMapper::kFirstTouchFinger;
    const std::vector<Change> expected = {{TouchPhase::Began, first, {1, 1}},
                                          {TouchPhase::Began, first + 1, {2, 2}},
                                          {TouchPhase::Ended, first, {1, 1}},
                                          {TouchPhase::Began, first, {3, 3}},
                                          {TouchPhase::Moved, first + 1, {4, 4}}};
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(mapper.fingersDown(), 2u);
}

TEST_F(InputMapperTest, CancelAllLiftsEveryKindOfFingerOnce) {
    mapper.mouseButton(true, {1, 1});
    mapper.touchDown(5, {2, 2});
    mapper.fingerKey(kSpace, true, false, {3, 3});
    // Drops the three Began changes, so the comparison sees just what cancelAll reports.
    changes.clear();
    // The call takes no point, so the positions expected below must come from what the mapper
    // remembered of each press.
    mapper.cancelAll();
    const std::vector<Change> expected = {
        {TouchPhase::Cancelled, app::InputMapper::kMouseFinger, {1, 1}},
        {TouchPhase::Cancelled, app::InputMapper::kFirstTouchFinger, {2, 2}},
        {TouchPhase::Cancelled, app::InputMapper::kKeyFinger, {3, 3}}};
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(mapper.fingersDown(), 0u);
    changes.clear();
    mapper.cancelAll();
    mapper.mouseButton(false, {1, 1});  // the cancelled press ends with no second event
    mapper.fingerKey(kSpace, false, false, {3, 3});
    EXPECT_TRUE(changes.empty());
}

}  // namespace
