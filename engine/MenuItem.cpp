/*
 * Keeps the state and callback of touchable items and turns that state into pictures. The base
 * class holds the callback and the enabled and selected flags; the two derived classes call it
 * first and then bring their children into line with the new flags. One of them keeps its images
 * as children and shows the one that fits the state, the other keeps a list of items of which just
 * the shown one is a child. A press arrives as selected(), then unselected() or activate(), and it
 * is activate() that reaches the callback.
 */
#include "engine/MenuItem.h"

#include <new>

#include "engine/Log.h"

namespace engine {

// --- MenuItem ---

MenuItem* MenuItem::create(const MenuCallback& callback) {
    return createAutoreleased(new MenuItem(),
                              [&callback](MenuItem* item) { return item->initWithCallback(callback); });
}

bool MenuItem::initWithCallback(const MenuCallback& callback) {
    if (!Node::init())
        return false;
    // The position is therefore the item's centre, and scaling or rotating a button pivots about
    // its middle.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Fading or tinting a button fades or tints its pictures.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    callback_ = callback;
    return true;
}

void MenuItem::activate() {
    // A disabled item, or one without a callback, ignores the call.
    if (!enabled_ || !callback_)
        return;
    // The callback may drop the last reference to this item (so it holds one of its own across the call) or
    // replace the callback itself.
    const MenuCallback callback = callback_;
    retain();
    callback(this);
    release();
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

void MenuItem::addDumpFields(DumpFields& fields) const {
    fields.emplace_back("enabled", enabled_ ? "true" : "false");
}

// --- MenuItemSprite ---

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const MenuCallback& callback) {
    return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       const MenuCallback& callback) {
    return createAutoreleased(new MenuItemSprite(), [&](MenuItemSprite* item) {
        return item->initWithNormalSprite(normal, selected, disabled, callback);
    });
}

// Must end with a valid normal_, because the content size is read from it; hence a null or refused
// normal image fails the whole init. The results for the other two images are not checked: a
// refused one leaves its slot null, and updateImagesVisibility falls back to the normal image.
bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          const MenuCallback& callback) {
    if (!normal) {
        log("MenuItemSprite: no normal image");
        return false;
    }
    if (!MenuItem::initWithCallback(callback))
        return false;
    if (!placeImage(normal_, normal))
        return false;
    placeImage(selectedImage_, selected);
    placeImage(disabled_, disabled);
    setContentSize(normal_->getContentSize());
    updateImagesVisibility();
    return true;
}

bool MenuItemSprite::placeImage(RefPtr<Node>& slot, Node* image) {
    // Having no image is not an error: the slot just stays as it is.
    if (!image)
        return true;
    if (image->getParent() && image->getParent() != this) {
        log("MenuItemSprite: the image already belongs to another node");
        return false;
    }
    // One node may fill several slots: it is added once.
    if (image->getParent() != this) {
        addChild(image);
        // addChild returns nothing and only logs when it refuses, for example when the image is an
        // ancestor of this item, so the parent is checked to see whether it worked.
        if (image->getParent() != this)
            return false;
        // With the anchor at its corner, the image's bottom-left lies on the item's own, so the
        // normal image covers the content rectangle exactly when it is unscaled and unrotated.
        image->setAnchorPoint(Vec2(0.f, 0.f));
        image->setPosition(0.f, 0.f);
    }
    slot = image;
    return true;
}

void MenuItemSprite::selected() {
    // The base call comes first because updateImagesVisibility reads the flag it sets.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // Disabled wins over selected: an item disabled while pressed shows its disabled image, or the
    // normal one if it has none, never the selected one.
    Node* shown = normal_;
    if (!isEnabled()) {
        if (disabled_)
            shown = disabled_;
    } else if (isSelected() && selectedImage_) {
        shown = selectedImage_;
    }
    // Hide first, then show: one node may fill several slots.
    for (Node* image : {normal_.get(), selectedImage_.get(), disabled_.get()}) {
        if (image && image != shown)
            image->setVisible(false);
    }
    if (shown)
        shown->setVisible(true);
}

// --- MenuItemToggle ---

MenuItemToggle* MenuItemToggle::createWithCallback(const MenuCallback& callback,
                                                   const std::vector<MenuItem*>& items) {
    return createAutoreleased(new MenuItemToggle(), [&](MenuItemToggle* toggle) {
        return toggle->initWithCallback(callback, items);
    });
}

bool MenuItemToggle::initWithCallback(const MenuCallback& callback, const std::vector<MenuItem*>& items) {
    if (items.empty()) {
        log("MenuItemToggle: no items");
        return false;
    }
    // The whole list is checked before anything is changed, so a bad item leaves the others
    // without a parent.
    for (MenuItem* item : items) {
        if (!item) {
            log("MenuItemToggle: an item is null");
            return false;
        }
        if (item->getParent()) {
            log("MenuItemToggle: an item already belongs to another node");
            return false;
        }
    }
    if (!MenuItem::initWithCallback(callback))
        return false;
    // These references keep the items alive while they are not shown, when the tree holds none to
    // them.
    items_.assign(items.begin(), items.end());
    selectedIndex_ = 0;
    MenuItem* first = items_.front().get();
    addChild(first);
    setContentSize(first->getContentSize());
    // An item with the default centre anchor fills the toggle this way: at 80 by 40 it is placed
    // at (40, 20) and covers the area from (0, 0) to (80, 40).
    first->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    return true;
}

std::vector<MenuItem*> MenuItemToggle::getSubItems() const {
    // The pointers carry no reference of their own; the caller must retain an item to keep it
    // beyond the toggle's life.
    return std::vector<MenuItem*>(items_.begin(), items_.end());
}

void MenuItemToggle::setSelectedIndex(unsigned int index) {
    if (index >= items_.size()) {
        log("MenuItemToggle::setSelectedIndex: index %u out of range (%zu items)", index, items_.size());
        return;
    }
    if (index == selectedIndex_)
        return;
    MenuItem* old = items_[selectedIndex_].get();
    MenuItem* next = items_[index].get();
    // The pressed look moves with the change: the old item is released before it leaves, and the
    // new one is pressed below if the toggle still is.
    if (isSelected())
        old->unselected();
    // Kept, not cleaned up: the toggle may show it again.
    removeChild(old, false);
    // Set before addChild, so code run by the new item's onEnter already reads the new index.
    selectedIndex_ = index;
    addChild(next);
    setContentSize(next->getContentSize());
    next->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    if (isSelected())
        next->selected();
}

void MenuItemToggle::activate() {
    if (!isEnabled())
        return;
    // Wraps round: with three items, index 2 gives 3 % 3 = 0. With a single item the index stays
    // 0, setSelectedIndex returns early and the callback is still called. The list must not be
    // empty here, which initWithCallback ensures. The shown item's own callback is not called.
    setSelectedIndex((selectedIndex_ + 1) % static_cast<unsigned int>(items_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    items_[selectedIndex_]->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    items_[selectedIndex_]->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Hidden items are told as well, so that one shown later already has the right state.
    for (MenuItem* item : items_)
        item->setEnabled(enabled);
}

}  // namespace engine
