// The stage table: one row per stage number, nothing outside 1..kStageCount.
#include "Game/StageTable.h"

#include <gtest/gtest.h>

TEST(StageTable, EveryNumberHasItsRowAndNothingElseDoes) {
    for (int stage = 1; stage <= StageTable::kStageCount; ++stage) {
        const StageTable::Stage* row = StageTable::find(stage);
        // A missing row has to end the test here, because the next checks read through the
        // pointer.
        ASSERT_NE(row, nullptr) << stage;
        EXPECT_EQ(row->number, stage);
        EXPECT_NE(row->createLayer, nullptr) << stage;
    }
    for (int stage : {-1, 0, StageTable::kStageCount + 1})
        EXPECT_EQ(StageTable::find(stage), nullptr) << stage;
}

// Comparing the flag with stage == 4 checks both directions: row 4 must have it set, and a set
// flag in another row fails too.
TEST(StageTable, OnlyTheWindingRoadHasItsGroundAtTheTop) {
    for (int stage = 1; stage <= StageTable::kStageCount; ++stage)
        EXPECT_EQ(StageTable::find(stage)->invertedGround, stage == 4) << stage;
}
