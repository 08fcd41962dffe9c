// Turns a window's pointer, touch-screen and key input into engine fingers. The mouse is one finger, each
// touch-screen contact another, and the finger keys (held in any combination) one more.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Touch.h"
#include "engine/Types.h"

namespace app {

class InputMapper {
public:
    static constexpr int kMouseFinger = 0;
    static constexpr int kKeyFinger = 1;
    static constexpr int kFirstTouchFinger = 2;

    // Receives each finger change: phase, finger id, design point.
    using Sink = std::function<void(engine::TouchPhase, int, const engine::Vec2&)>;
    explicit InputMapper(Sink sink) : sink_(std::move(sink)) {}

    void mouseButton(bool down, const engine::Vec2& point);
    // Moves count only while the button is held.
    void mouseMotion(const engine::Vec2& point);

    // `contact` is the touch screen's own id for the contact.
    void touchDown(int64_t contact, const engine::Vec2& point);
    void touchMove(int64_t contact, const engine::Vec2& point);
    void touchUp(int64_t contact, const engine::Vec2& point);

    // A finger key (or a game controller's south button, with a key number of its own): the finger goes down
    // with the first key held and up when the last is let go; the keyboard's auto-repeat is ignored. `point`
    // is where the key finger touches.
    void fingerKey(int key, bool down, bool repeat, const engine::Vec2& point);

    // Every finger down is cancelled (the window lost focus).
    void cancelAll();
    size_t fingersDown() const;

private:
    struct Contact {
        int64_t contact;
        int finger;
        engine::Vec2 point;
    };
    Contact* findContact(int64_t contact);

    Sink sink_;
    bool mouseDown_ = false;
    engine::Vec2 mousePoint_;
    std::vector<Contact> contacts_;
    std::vector<int> keysHeld_;
    engine::Vec2 keyPoint_;
};

}  // namespace app
