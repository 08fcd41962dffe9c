/*
 * Lets one touch at a time press the menu's items, and lines the items up around the menu's
 * origin. A touch that begins on an item is claimed and tracked by its id; moving it changes the
 * selected item, and lifting it activates whichever item is selected then. The listener is made at
 * init but registered on entering the scene. Leaving the scene, or removing the selected item,
 * ends the tracking, so no item stays pressed.
 */
#include "engine/Menu.h"

#include <new>
#include <utility>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/Touch.h"

namespace engine {

namespace {

// Moves `node` so that the centre of its bounding box lands on `centre` (any anchor, scale or rotation).
void centreBoundingBoxOn(Node* node, const Vec2& centre) {
    // The offset from position to box centre does not change as the node moves. With position (10,
    // 10) and box centre (14, 10) it is (4, 0), so a target of (0, 0) puts the node at (-4, 0).
    const Rect box = node->getBoundingBox();
    const Vec2 offset = Vec2(box.getMidX(), box.getMidY()) - node->getPosition();
    node->setPosition(centre - offset);
}

}  // namespace

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::create(const std::vector<MenuItem*>& items) {
    return createWithArray(items);
}

Menu* Menu::createWithItem(MenuItem* item) {
    return createWithArray({item});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return createAutoreleased(new Menu(), [&items](Menu* m) { return m->initWithArray(items); });
}

bool Menu::init() {
    return initWithArray({});
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init())
        return false;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    const Size screen = Director::getInstance()->getVisibleSize();
    // Puts the origin at the middle of the screen, which the align methods centre the items on.
    setPosition(screen.width / 2, screen.height / 2);

    listener_ = EventListenerTouchOneByOne::create();
    if (!listener_) {
        log("Menu: could not create the touch listener");
        return false;
    }
    listener_->setSwallowTouches(true);
    // These callbacks hold a bare pointer to the menu, so the destructor must take the listener
    // out of the dispatcher.
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };

    for (MenuItem* item : items) {
        if (!item) {
            log("Menu: a null item is left out");
            continue;
        }
        addChild(item);
    }
    return true;
}

Menu::~Menu() {
    if (listener_)
        eventDispatcher().removeEventListener(listener_);
}

// --- touches ---

bool Menu::isShownOnScreen() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible())
            return false;
    }
    return true;
}

// The touch is converted into each item's own space, so scaled or rotated items are tested against
// their real shape. Hidden and disabled items let the touch through to those beneath.
MenuItem* Menu::itemForTouch(const Touch* touch) const {
    const Vec2 location = touch->getLocation();
    const std::vector<Node*>& children = getChildren();
    // Topmost first: the reverse of the drawing order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        const Size& size = item->getContentSize();
        if (Rect(0.f, 0.f, size.width, size.height).containsPoint(item->convertToNodeSpace(location)))
            return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    if (item == selectedItem_)
        return;
    // The old item is held until it has been told, even if the menu had its last reference.
    // selectedItem_ changes before either call, so code run by them sees the new state.
    const RefPtr<MenuItem> old = std::move(selectedItem_);
    selectedItem_ = item;
    if (item)
        item->selected();
    if (old)
        old->unselected();
}

void Menu::stopTracking() {
    tracking_ = false;
    trackedTouchId_ = -1;
    select(nullptr);
}

// Refusing while a touch is tracked keeps a second finger from taking over. Touches that miss
// every item are not claimed and stay free for other listeners.
bool Menu::onTouchBegan(Touch* touch, Event*) {
    if (tracking_ || !enabled_ || !isShownOnScreen())
        return false;
    MenuItem* item = itemForTouch(touch);
    if (!item)
        return false;
    tracking_ = true;
    trackedTouchId_ = touch->getId();
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (!tracking_ || touch->getId() != trackedTouchId_)
        return;
    // Sliding off the items selects none but keeps tracking, so sliding back selects again.
    select(itemForTouch(touch));
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (!tracking_ || touch->getId() != trackedTouchId_)
        return;
    // Taken before stopTracking, which clears selectedItem_; the reference also keeps the item
    // alive through its own callback.
    const RefPtr<MenuItem> item = selectedItem_;
    // Settle the menu before the callback: it may remove the menu or start another touch's handling.
    stopTracking();
    // Checked again because the menu may have been disabled during the touch, or the item removed
    // while being unselected.
    if (item && enabled_ && item->getParent() == this)
        item->activate();
}

void Menu::onTouchCancelled(Touch* touch, Event*) {
    if (!tracking_ || touch->getId() != trackedTouchId_)
        return;
    stopTracking();
}

// --- life in the scene ---

void Menu::onEnter() {
    Layer::onEnter();
    // Leaving the scene drops the registration, so every entry makes it again.
    if (listener_ && !listener_->isRegistered())
        eventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
}

void Menu::onExit() {
    // The dispatcher forgets the claimed touch with the listener, so its end would never come.
    stopTracking();
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Done before the removal, so the item is unselected while still a child.
    if (child && child == selectedItem_)
        stopTracking();
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup) {
    stopTracking();
    Layer::removeAllChildrenWithCleanup(cleanup);
}

void Menu::addDumpFields(DumpFields& fields) const {
    fields.emplace_back("enabled", enabled_ ? "true" : "false");
}

// --- layout ---

void Menu::alignItemsVerticallyWithPadding(float padding) {
    const std::vector<Node*>& children = getChildren();
    if (children.empty())
        return;
    // Starts at minus one padding because there is one gap fewer than there are items. Heights 40
    // and 60 with padding 10 give 110, so top starts at 55 and the centres land at 35 and -25.
    // Hidden children take up room too.
    float height = -padding;
    for (const Node* child : children)
        height += child->getBoundingBox().size.height + padding;
    float top = height / 2;
    for (Node* child : children) {
        const float h = child->getBoundingBox().size.height;
        centreBoundingBoxOn(child, Vec2(0.f, top - h / 2));
        top -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const std::vector<Node*>& children = getChildren();
    if (children.empty())
        return;
    // The same sum from left to right: widths 40 and 60 with padding 10 start at -55 and give
    // centres at -35 and 25.
    float width = -padding;
    for (const Node* child : children)
        width += child->getBoundingBox().size.width + padding;
    float left = -width / 2;
    for (Node* child : children) {
        const float w = child->getBoundingBox().size.width;
        centreBoundingBoxOn(child, Vec2(left + w / 2, 0.f));
        left += w + padding;
    }
}

}  // namespace engine
