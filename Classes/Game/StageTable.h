// The stages by number, and everything that differs from one stage to the next. The game scene builds its
// stage from here, the stage select lists these, the ending knows the last one; adding a stage is a row
// here and the new stage layer's files.
#pragma once

class StageLayer;

namespace StageTable {

// Stage numbers run from 1 to kStageCount; the stored records hold one entry per number.
constexpr int kStageCount = 10;

struct Stage {
    int number;
    // Makes the stage's layer; null when it fails. The class names' numbers are not the stage numbers.
    StageLayer* (*createLayer)();
    // The back layer lays its ground at the top of the screen.
    bool invertedGround;
};

// The row of a stage number; null when there is no such stage.
const Stage* find(int stageId);

}  // namespace StageTable
