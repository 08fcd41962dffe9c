/*
 * Creates a dart through createType, which runs initType to store the launch flag and take the
 * picture from the frame cache. The cache must already hold that picture, or creation fails.
 */
#include "Game/Layers/EnemyStage6.h"

#include <new>

#include "App/AssetNames.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

namespace {

constexpr const char* kDartFrame = AssetNames::kEnemyFrame6;

}  // namespace

EnemyStage6* EnemyStage6::createType(bool isRun) {
    return engine::createAutoreleased(new EnemyStage6(),
                                      [isRun](EnemyStage6* e) { return e->initType(isRun); });
}

bool EnemyStage6::initType(bool run) {
    isRun = run;
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(kDartFrame);
    if (!frame) {
        engine::log("EnemyStage6: no %s, no dart made", kDartFrame);
        return false;
    }
    return initWithSpriteFrame(frame);
}
