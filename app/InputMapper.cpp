/*
 * Keeps what is held down for the mouse, the touch contacts and the finger keys, and tells the
 * sink only about real changes. Repeated presses, moves without a press and releases of something
 * not held are dropped, so the sink sees each finger begin once before it moves or ends. Points
 * are remembered so that unchanged moves can be skipped and a cancel can say where the finger was.
 */
#include "app/InputMapper.h"

#include <algorithm>

namespace app {

using engine::TouchPhase;

void InputMapper::mouseButton(bool down, const engine::Vec2& point) {
    if (down == mouseDown_)
        return;
    mouseDown_ = down;
    mousePoint_ = point;
    sink_(down ? TouchPhase::Began : TouchPhase::Ended, kMouseFinger, point);
}

void InputMapper::mouseMotion(const engine::Vec2& point) {
    if (!mouseDown_ || point == mousePoint_)
        return;
    mousePoint_ = point;
    sink_(TouchPhase::Moved, kMouseFinger, point);
}

// The pointer goes into contacts_, so it holds only until a contact is added or erased.
InputMapper::Contact* InputMapper::findContact(int64_t contact) {
    auto it = std::find_if(contacts_.begin(), contacts_.end(),
                           [contact](const Contact& c) { return c.contact == contact; });
    return it == contacts_.end() ? nullptr : &*it;
}

void InputMapper::touchDown(int64_t contact, const engine::Vec2& point) {
    if (findContact(contact))
        return;
    // The lowest free id, so fingers keep small, reused numbers like a phone's.
    int finger = kFirstTouchFinger;
    // With fingers 2 and 3 down, lifting 2 and touching again gives 2, not 4.
    while (std::any_of(contacts_.begin(), contacts_.end(),
                       [finger](const Contact& c) { return c.finger == finger; })) {
        ++finger;
    }
    contacts_.push_back({contact, finger, point});
    sink_(TouchPhase::Began, finger, point);
}

void InputMapper::touchMove(int64_t contact, const engine::Vec2& point) {
    Contact* c = findContact(contact);
    if (!c || c->point == point)
        return;
    c->point = point;
    sink_(TouchPhase::Moved, c->finger, point);
}

void InputMapper::touchUp(int64_t contact, const engine::Vec2& point) {
    Contact* c = findContact(contact);
    if (!c)
        return;
    // Read before the erase, after which c no longer points at this contact.
    const int finger = c->finger;
    contacts_.erase(contacts_.begin() + (c - contacts_.data()));
    sink_(TouchPhase::Ended, finger, point);
}

// Pressing A, then B, then letting go of A and B gives one Began at A and one Ended at B's
// release.
void InputMapper::fingerKey(int key, bool down, bool repeat, const engine::Vec2& point) {
    if (repeat)
        return;
    const auto held = std::find(keysHeld_.begin(), keysHeld_.end(), key);
    if (down) {
        if (held != keysHeld_.end())
            return;
        keysHeld_.push_back(key);
        if (keysHeld_.size() == 1) {
            keyPoint_ = point;
            sink_(TouchPhase::Began, kKeyFinger, point);
        }
    } else {
        if (held == keysHeld_.end())
            return;
        keysHeld_.erase(held);
        // The finger ends where it began, whatever point comes with the release.
        if (keysHeld_.empty())
            sink_(TouchPhase::Ended, kKeyFinger, keyPoint_);
    }
}

void InputMapper::cancelAll() {
    if (mouseDown_)
        sink_(TouchPhase::Cancelled, kMouseFinger, mousePoint_);
    mouseDown_ = false;
    // The sink must not add or remove contacts from inside this call, as the list is being walked.
    for (const Contact& c : contacts_)
        sink_(TouchPhase::Cancelled, c.finger, c.point);
    contacts_.clear();
    if (!keysHeld_.empty())
        sink_(TouchPhase::Cancelled, kKeyFinger, keyPoint_);
    // With everything forgotten, the real releases that arrive later find nothing held and send no
    // second ending.
    keysHeld_.clear();
}

size_t InputMapper::fingersDown() const {
    return (mouseDown_ ? 1 : 0) + contacts_.size() + (keysHeld_.empty() ? 0 : 1);
}

}  // namespace app
