// Stage 1 (and the challenge run): pairs of bars, one hanging from above and one standing below, with a
// narrow opening between them. Three pairs exist at any time; a pair left behind is moved ahead to a new
// height. Passing the middle of a pair scores a point.
#pragma once

#include <vector>

#include "Game/Layers/StageLayer.h"

namespace engine {
class Sprite;
}  // namespace engine

class Stage1Layer : public StageLayer {
public:
    enum BarTag {
        kTagBarHighlight = 10,
        kTagBar = 101,
    };

    static Stage1Layer* create();
    bool init() override;
    void update(float dt) override;

    void initVariables() override;
    void changeSkinColor() override;
    void gameStart() override;
    bool gameEnd(bool isFallen) override;
    bool stageClear() override;

    void createBar();
    void updateBar();

    // Read-only views for the scene's own checks.
    const std::vector<engine::Sprite*>& getBars() const { return bars; }
    const std::vector<engine::Sprite*>& getBarHighlights() const { return barHighlights; }
    int getBarCount() const { return barCount; }
    int getBarCounter() const { return barCounter; }
    float getNextBarX() const { return nextBarX; }
    float getBarGap() const { return barGap; }
    bool getIsPassing() const { return isPassing; }

protected:
    Stage1Layer() = default;

    // The centre height of an upper bar for a draw r, and its lower bar under it.
    float upperBarY(int r) const;
    void placeLowerBar(size_t index);
    // The highlight follows its bar, stretch included.
    void placeHighlight(size_t index);
    // The draw for a pair moved ahead at score s.
    int drawPairHeight(int s) const;
    bool isChallenge() const;

    std::vector<engine::Sprite*> bars;  // even: upper bar of a pair, odd: its lower bar; children, not owned
    float barSpace = 0.f;
    float barGap = 55.f;
    float nextBarX = 0.f;
    int barCounter = 0;
    int barCount = 0;
    std::vector<engine::Sprite*> barHighlights;  // highlight i belongs to bar i; children, not owned
    bool isPassing = false;
};
