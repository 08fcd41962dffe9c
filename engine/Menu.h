// Menu: a full-screen layer that holds menu items and turns touches into their callbacks. It claims (and
// swallows) a touch only when it lands on an enabled, visible item while the menu and all its ancestors are
// visible and the menu is enabled; any other touch goes on to what lies below. The item under the finger is
// selected; lifting the finger on it activates it.
#pragma once

#include <vector>

#include "engine/EventListener.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/RefPtr.h"

namespace engine {

class Menu : public Layer {
public:
    // Placed at the centre of the screen; null items are logged and left out.
    static Menu* create();
    static Menu* create(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init() override;
    bool initWithArray(const std::vector<MenuItem*>& items);
    ~Menu() override;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Items in a column (first on top) or a row (first on the left), centred on the menu's origin, spaced by
    // their bounding boxes with `padding` between neighbours.
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontallyWithPadding(float padding);

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    void onEnter() override;
    void onExit() override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void addDumpFields(DumpFields& fields) const override;

protected:
    Menu() = default;

private:
    // The topmost enabled, visible item under the touch, or null.
    MenuItem* itemForTouch(const Touch* touch) const;
    bool isShownOnScreen() const;
    void select(MenuItem* item);
    // Forgets the tracked touch and unselects its item.
    void stopTracking();

    RefPtr<EventListenerTouchOneByOne> listener_;  // registered while the menu is running
    RefPtr<MenuItem> selectedItem_;
    int trackedTouchId_ = -1;
    bool tracking_ = false;
    bool enabled_ = true;
};

}  // namespace engine
