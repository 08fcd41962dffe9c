// What a failed run can be continued with: the overlay that offers a rewarded video tells the scene under it
// whether the player revives or goes on to the ending. The overlay itself lands with the rewarded video.
#pragma once

class ReviveDelegate {
public:
    virtual ~ReviveDelegate() = default;
    // The video was watched: continue the run.
    virtual void reviveTouched() {}
    // No revive: show the ending.
    virtual void displayEndingLayer() {}
};
