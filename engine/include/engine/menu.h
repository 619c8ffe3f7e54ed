// A menu: a layer holding menu items. It takes touches before ordinary layers (priority
// TouchDispatcher::kMenuPriority, swallowing) and only when a touch begins on one of its enabled,
// visible items: the item is selected while the finger is over it and activated when lifted over it.
//
// Like a layer it is placed by its bottom-left corner at (0,0) by default, so items are laid out in
// screen points; the align functions centre the items on the menu's origin, so a menu aligned that way
// is then moved to where the items should be centred.
#pragma once

#include <initializer_list>

#include "engine/layer.h"

namespace eng {

class MenuItem;

class Menu : public Layer {
public:
    static Menu* create();
    // Null entries are skipped.
    static Menu* createWithItems(std::initializer_list<MenuItem*> items);
    bool init() override;

    // Items are ordinary children; a menu only handles its MenuItem children.
    void addChild(Node* child) override { Layer::addChild(child); }
    void addChild(Node* child, int zOrder) override { Layer::addChild(child, zOrder); }
    void addChild(Node* child, int zOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
    void alignItemsHorizontallyWithPadding(float padding);

    void setHandlerPriority(int priority) { setTouchPriority(priority); }
    // A disabled menu claims no touch.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The item being pressed (null when none).
    MenuItem* getSelectedItem() const { return selectedItem_; }
    // The topmost enabled, visible item under a world point, or null.
    MenuItem* itemForPoint(const Vec2& worldPoint) const;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;
    // Turning touch off ends a press in progress (its end will not come).
    void setTouchEnabled(bool enabled) override;

    Menu() = default;

    static constexpr float kDefaultPadding = 5;

private:
    void setSelected(MenuItem* item);

    MenuItem* selectedItem_ = nullptr; // a child, or null
    bool tracking_ = false;
    bool enabled_ = true;
};

} // namespace eng
