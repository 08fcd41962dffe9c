// Stage 5: irregular shapes hanging from the top edge and standing on the bottom edge in turn, one every
// 101 to 131 frames. Their outlines come from the body-shape file and a Box2D world finds the touches: the
// head is shadowed by a dynamic body, every obstacle is a static one. Each obstacle passed scores a point.
#pragma once

#include <box2d/box2d.h>

#include <deque>
#include <memory>
#include <vector>

#include "Game/Layers/BoxStage5/ContactListener.h"
#include "Game/Layers/BoxStage5/EnemyBody.h"
#include "Game/Layers/BoxStage5/PlayerBody.h"
#include "Game/Layers/StageLayer.h"

namespace engine {
class Sprite;
}  // namespace engine

class Stage9Layer : public StageLayer {
public:
    // Children of the layer: z-order and tag are the same number.
    enum EnemyTag {
        kTagEnemyHighlight = 10,
        kTagPlayerBody = 53,
        kTagEnemyBody = 101,
        kTagEnemy = 102,
    };

    static Stage9Layer* create();
    // The body records go first, then the world with the bodies left in it, then its listener.
    ~Stage9Layer() override;
    void update(float dt) override;

    bool gameEnd(bool isFallen) override;
    bool stageClear() override;
    void describeObstacles(autopilot::ObstacleView& view) const override;
    void changeSkinColor() override;
    void initVariables() override;
    void createPlayer() override;
    void updatePlayer() override;

    void initPhysics();
    void createEnemy();
    void updateEnemy();
    void checkCollision(float dt);

    // Read-only views for the scene's own checks.
    const std::deque<engine::Sprite*>& getEnemies() const { return enemies; }
    const std::deque<engine::Sprite*>& getEnemyHighlights() const { return enemyHighlights; }
    const std::vector<std::unique_ptr<EnemyBody>>& getEnemyBodies() const { return enemyBodies; }
    const PlayerBody* getPlayerBody() const { return playerBody.get(); }
    const ContactListener* getContactListener() const { return contactListener.get(); }
    b2World* getWorld() const { return world.get(); }
    int getFrameCount() const { return frameCount; }
    int getWaveInterval() const { return waveInterval; }
    int getSpawnSide() const { return spawnSide; }

protected:
    Stage9Layer() = default;

    // Puts the shadow body on the head; a body only ever moved by its transform would fall asleep and stop
    // reporting touches, so it is kept awake.
    void followHead();
    // Frames to wait after an obstacle, by score.
    static int drawWaveInterval(int score);
    // Whether the record's sprite is far enough behind the head to go.
    bool isBehind(const engine::Sprite* sprite) const;

    std::deque<engine::Sprite*> enemies;                  // oldest first; children of the layer, not owned
    std::deque<engine::Sprite*> enemyHighlights;          // oldest first; children of the layer, not owned
    std::vector<std::unique_ptr<EnemyBody>> enemyBodies;  // oldest first
    int frameCount = 0;
    int waveInterval = 100;
    int spawnSide = 0;
    std::unique_ptr<PlayerBody> playerBody;
    std::unique_ptr<ContactListener> contactListener;
    std::unique_ptr<b2World> world;
};
