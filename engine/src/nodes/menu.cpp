// Menu: hit-testing items and the press/activate cycle of one touch.
#include "engine/menu.h"

#include <vector>

#include "engine/menu_item.h"
#include "engine/touch.h"
#include "engine/touch_dispatcher.h"

namespace eng {

// Turns one touch at a time into a pressed item and, on release, an activation. The start of a
// touch hit-tests the items and sets tracking_, moves change the selection, and the end activates
// whatever is selected by then without testing again. Removal, disabling and leaving the scene
// clear the same two fields, so no stale item pointer is left behind. Separate helpers line the
// items up around the menu's origin.
Menu* Menu::create() {
    return createNode<Menu>();
}

Menu* Menu::createWithItems(std::initializer_list<MenuItem*> items) {
    Menu* menu = create();
    if (!menu)
        return nullptr;
    for (MenuItem* item : items) {
        if (item)
            menu->addChild(item);
    }
    return menu;
}

bool Menu::init() {
    if (!Layer::init())
        return false;
    // Plain assignments suffice here: Layer::onEnter reads these fields when it registers the
    // menu.
    touchPriority_ = TouchDispatcher::kMenuPriority;
    swallowsTouches_ = true;
    touchEnabled_ = true;
    return true;
}

void Menu::addChild(Node* child, int zOrder, int tag) {
    Layer::addChild(child, zOrder, tag);
}

void Menu::removeChild(Node* child, bool cleanup) {
    // The pointer is dropped before the child goes, as the removal may destroy the item.
    if (child && child == selectedItem_) {
        selectedItem_ = nullptr;
        tracking_ = false; // the pressed item is gone: the rest of the touch does nothing
    }
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup) {
    if (selectedItem_) {
        selectedItem_ = nullptr;
        tracking_ = false;
    }
    Layer::removeAllChildrenWithCleanup(cleanup);
}

namespace {

std::vector<MenuItem*> menuItems(const Node& menu) {
    std::vector<MenuItem*> items;
    for (Node* child : menu.getChildren()) {
        if (auto* item = dynamic_cast<MenuItem*>(child))
            items.push_back(item);
    }
    return items;
}

Size scaledSize(const Node* node) {
    return {node->getContentSize().width * node->getScaleX(),
            node->getContentSize().height * node->getScaleY()};
}

} // namespace

void Menu::alignItemsVerticallyWithPadding(float padding) {
    auto items = menuItems(*this);
    // Starting at minus one padding cancels the extra one the loop adds: two items 40 high with
    // padding 10 give -10 + 50 + 50 = 90.
    float height = items.empty() ? 0 : -padding;
    for (MenuItem* item : items)
        height += scaledSize(item).height + padding;
    float top = height / 2;
    for (MenuItem* item : items) {
        float h = scaledSize(item).height;
        // Positions are item centres, matching the centre anchor set in MenuItem::init. In the
        // case above top starts at 45, so the items land at 25 and -25.
        item->setPosition(Vec2(0, top - h / 2));
        top -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    auto items = menuItems(*this);
    float width = items.empty() ? 0 : -padding;
    for (MenuItem* item : items)
        width += scaledSize(item).width + padding;
    // The row is centred on x = 0: widths 40 and 60 with padding 10 total 110, so left starts at
    // -55 and the centres are -35 and 25.
    float left = -width / 2;
    for (MenuItem* item : items) {
        float w = scaledSize(item).width;
        item->setPosition(Vec2(left + w / 2, 0));
        left += w + padding;
    }
}

MenuItem* Menu::itemForPoint(const Vec2& worldPoint) const {
    auto items = menuItems(*this);
    // Children are in draw order: the last drawn is on top.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        MenuItem* item = *it;
        if (!item->isVisible() || !item->isEnabled())
            continue;
        // The point is brought into the item's own space, so the unscaled content size is the
        // right one to test against.
        Vec2 local = item->convertToNodeSpace(worldPoint);
        const Size& size = item->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local))
            return item;
    }
    return nullptr;
}

void Menu::setSelected(MenuItem* item) {
    if (item == selectedItem_)
        return;
    if (selectedItem_)
        selectedItem_->unselected();
    selectedItem_ = item;
    if (selectedItem_)
        selectedItem_->selected();
}

bool Menu::onTouchBegan(Touch* touch) {
    // Touches come one at a time: a press still open here lost its end (the menu was unregistered).
    if (tracking_)
        onTouchCancelled(touch);
    if (!enabled_)
        return false;
    // A hidden ancestor hides the menu too, though the menu's own flag stays set.
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible())
            return false;
    }
    MenuItem* item = itemForPoint(touch->getLocation());
    if (!item)
        return false;
    tracking_ = true;
    setSelected(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!tracking_)
        return;
    // Off all items this selects null, but tracking goes on, so the finger can slide back or onto
    // another item.
    setSelected(itemForPoint(touch->getLocation()));
}

void Menu::onTouchEnded(Touch* touch) {
    if (!tracking_)
        return;
    tracking_ = false;
    // The item is held and the press state cleared before activation, because the handler may
    // remove the item or the whole menu.
    RefPtr<MenuItem> item(selectedItem_);
    setSelected(nullptr);
    if (item)
        item->activate();
}

void Menu::onTouchCancelled(Touch* touch) {
    tracking_ = false;
    setSelected(nullptr);
}

void Menu::setTouchEnabled(bool enabled) {
    // The press is released before the dispatcher lets go of the menu, after which no end would
    // arrive. Null is fine here: onTouchCancelled doesn't use its argument.
    if (!enabled)
        onTouchCancelled(nullptr);
    Layer::setTouchEnabled(enabled);
}

void Menu::onExit() {
    if (tracking_) {
        tracking_ = false;
        setSelected(nullptr);
    }
    Layer::onExit();
}

} // namespace eng
