/*
 * Creates a stick whose turning direction is fixed at creation, as there is no setter for it. The
 * picture comes from the frame cache and has to be loaded there first.
 */
#include "Game/Layers/EnemyStage7.h"

#include <new>

#include "App/AssetNames.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

namespace {

constexpr const char* kStickFrame = AssetNames::kEnemyFrame7;

}  // namespace

EnemyStage7* EnemyStage7::createType(int type) {
    return engine::createAutoreleased(new EnemyStage7(),
                                      [type](EnemyStage7* e) { return e->initType(type); });
}

bool EnemyStage7::initType(int turn) {
    // Stored as given, without a range check; only its sign matters to readers.
    type = turn;
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(kStickFrame);
    if (!frame) {
        engine::log("EnemyStage7: no %s, no stick made", kStickFrame);
        return false;
    }
    return initWithSpriteFrame(frame);
}
