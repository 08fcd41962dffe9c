// Menu items: the touchable parts of a Menu. A MenuItem is a node with a callback and an enabled flag; the
// menu selects it while a finger is on it and activates it when the finger is lifted on it.
// MenuItemSprite shows one of three images for its state; MenuItemToggle cycles through a list of items.
#pragma once

#include <functional>
#include <vector>

#include "engine/Node.h"
#include "engine/RefPtr.h"

namespace engine {

using MenuCallback = std::function<void(Ref*)>;

class MenuItem : public Node {
public:
    static MenuItem* create(const MenuCallback& callback = nullptr);
    bool initWithCallback(const MenuCallback& callback);

    // Calls the callback with this item as sender, if the item is enabled.
    virtual void activate();
    // The menu's finger came onto / left the item.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    void setCallback(const MenuCallback& callback) { callback_ = callback; }

    void addDumpFields(DumpFields& fields) const override;

protected:
    MenuItem() = default;

private:
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item drawn by up to three images (any nodes, usually sprites), all children of the item: the normal one,
// the selected one while pressed, the disabled one while disabled. A missing selected or disabled image falls
// back to the normal one; one node may serve as several images. The content size is the normal image's.
class MenuItemSprite : public MenuItem {
public:
    // nullptr (and a log line) without a normal image.
    static MenuItemSprite* create(Node* normal, Node* selected, const MenuCallback& callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled,
                                  const MenuCallback& callback = nullptr);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback);

    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selectedImage_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;

private:
    // Puts `image` (if any) in `slot` as a child at the item's corner; false when it belongs elsewhere.
    bool placeImage(RefPtr<Node>& slot, Node* image);
    void updateImagesVisibility();

    // Children as well; held here too, so that a slot never points at an image the tree has let go.
    RefPtr<Node> normal_;
    RefPtr<Node> selectedImage_;
    RefPtr<Node> disabled_;
};

// Shows one of its items at a time; a tap moves to the next one (wrapping round) and then calls the callback,
// so the callback reads the new state.
class MenuItemToggle : public MenuItem {
public:
    // nullptr (and a log line) without items or with a null item.
    static MenuItemToggle* createWithCallback(const MenuCallback& callback,
                                              const std::vector<MenuItem*>& items);
    bool initWithCallback(const MenuCallback& callback, const std::vector<MenuItem*>& items);

    // Shows item `index` without calling the callback; an index out of range is logged and ignored.
    void setSelectedIndex(unsigned int index);
    unsigned int getSelectedIndex() const { return selectedIndex_; }
    MenuItem* getSelectedItem() const { return items_.empty() ? nullptr : items_[selectedIndex_].get(); }
    std::vector<MenuItem*> getSubItems() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemToggle() = default;

private:
    std::vector<RefPtr<MenuItem>> items_;
    unsigned int selectedIndex_ = 0;
};

}  // namespace engine
