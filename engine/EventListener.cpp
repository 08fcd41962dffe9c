/*
 * Creates the two kinds of touch listener, each through createAutoreleased with an init step that
 * always succeeds, and looks up claims.
 */
#include "engine/EventListener.h"

#include <algorithm>
#include <new>

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createAutoreleased(new EventListenerTouchOneByOne(),
                              [](EventListenerTouchOneByOne*) { return true; });
}

// Matches the object, not the finger id, which a later touch may reuse.
bool EventListenerTouchOneByOne::hasClaimed(const Touch* touch) const {
    return std::find(claimed_.begin(), claimed_.end(), touch) != claimed_.end();
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    return createAutoreleased(new EventListenerTouchAllAtOnce(),
                              [](EventListenerTouchAllAtOnce*) { return true; });
}

}  // namespace engine
