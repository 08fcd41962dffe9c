/*
 * Creates an enemy sprite in two steps: createType allocates it and hands it to the engine, and
 * initType stores the run flag and applies the cached picture.
 */
#include "Game/Layers/EnemyStage3.h"

#include <new>

#include "App/AssetNames.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

namespace {

constexpr const char* kEnemyFrame = AssetNames::kEnemyFrame2;

}  // namespace

EnemyStage3* EnemyStage3::createType(bool isRun) {
    return engine::createAutoreleased(new EnemyStage3(),
                                      [isRun](EnemyStage3* e) { return e->initType(isRun); });
}

bool EnemyStage3::initType(bool run) {
    isRun = run;
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(kEnemyFrame);
    // The sprite frames must be loaded beforehand, since nothing here loads them.
    if (!frame) {
        engine::log("EnemyStage3: no %s, no enemy made", kEnemyFrame);
        return false;
    }
    return initWithSpriteFrame(frame);
}
