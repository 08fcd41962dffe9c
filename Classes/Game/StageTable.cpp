#include "Game/StageTable.h"

#include <iterator>

#include "Game/Layers/Stage10Layer.h"
#include "Game/Layers/Stage1Layer.h"
#include "Game/Layers/Stage2Layer.h"
#include "Game/Layers/Stage3Layer.h"
#include "Game/Layers/Stage4Layer.h"
#include "Game/Layers/Stage5Layer.h"
#include "Game/Layers/Stage6Layer.h"
#include "Game/Layers/Stage7Layer.h"
#include "Game/Layers/Stage8Layer.h"
#include "Game/Layers/Stage9Layer.h"

namespace StageTable {
namespace {

template <typename Layer>
StageLayer* create() {
    return Layer::create();
}

// The stages were built in another order than they are played, hence Stage10Layer as stage 2.
constexpr Stage kStages[] = {
    {1, create<Stage1Layer>, false},   // bar pairs
    {2, create<Stage10Layer>, false},  // block columns
    {3, create<Stage8Layer>, false},   // ball columns
    {4, create<Stage4Layer>, true},    // winding road
    {5, create<Stage9Layer>, false},   // rigid-body shapes
    {6, create<Stage7Layer>, false},   // spinning sticks
    {7, create<Stage5Layer>, false},   // block streams
    {8, create<Stage6Layer>, false},   // homing darts
    {9, create<Stage2Layer>, false},   // sliding bars
    {10, create<Stage3Layer>, false},  // enemy columns
};

constexpr bool numberedInOrder() {
    for (int i = 0; i < int(std::size(kStages)); ++i) {
        if (kStages[i].number != i + 1)
            return false;
    }
    return true;
}
static_assert(std::size(kStages) == kStageCount, "one row per stage number");
static_assert(numberedInOrder(), "rows in stage order, numbered from 1");

}  // namespace

const Stage* find(int stageId) {
    if (stageId < 1 || stageId > kStageCount)
        return nullptr;
    return &kStages[stageId - 1];
}

}  // namespace StageTable
