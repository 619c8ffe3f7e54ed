// MenuItem and MenuItemSprite: activation and which image shows for the item's state.
#include "engine/menu_item.h"

#include "engine/log.h"

namespace eng {

// Holds a target and a member function to call when the item is activated, and in the sprite
// variant up to three child images for its states. Each change of state or image ends in
// updateImagesVisibility, which leaves at most one image visible. Activation tells a single
// program-wide listener first and the target's handler after it.
MenuItem* MenuItem::create(Ref* target, Handler handler) {
    return createNode<MenuItem>(target, handler);
}

bool MenuItem::init(Ref* target, Handler handler) {
    anchor_ = Vec2(0.5f, 0.5f);
    setTarget(target, handler);
    return true;
}

void MenuItem::setTarget(Ref* target, Handler handler) {
    target_ = target;
    handler_ = handler;
}

namespace {
std::function<void(MenuItem&)>& activationListener() {
    // One listener serves all items; as a function-local static it is built on first use, whatever
    // the order of static initialisation.
    static std::function<void(MenuItem&)> listener;
    return listener;
}
} // namespace

void MenuItem::setActivationListener(std::function<void(MenuItem&)> listener) {
    activationListener() = std::move(listener);
}

void MenuItem::activate() {
    // A disabled item, or one lacking a target or handler, does nothing, and the listener isn't
    // told either.
    if (!enabled_ || !target_ || !handler_)
        return;
    // The handler may remove the menu (and this item) or replace the scene: keep both alive for the call.
    RefPtr<Node> keepSelf(this);
    RefPtr<Ref> keepTarget(target_);
    if (activationListener())
        activationListener()(*this);
    (target_->*handler_)(this);
}

// ---- MenuItemSprite ----

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       Handler handler) {
    return createNode<MenuItemSprite>(normal, selected, disabled, target, handler);
}

bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled, Ref* target, Handler handler) {
    if (!normal) {
        log("MenuItemSprite: no normal image given");
        return false;
    }
    MenuItem::init(target, handler);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// The slot is passed by reference, so one routine serves all three images. The old image leaves
// the children before the slot is overwritten; a null image just empties the slot.
void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    if (image == slot)
        return;
    if (slot)
        removeChild(slot, true);
    slot = image;
    if (image) {
        addChild(image);
        // All images share the item's lower left corner, so switching between them doesn't shift
        // the picture.
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(Vec2(0, 0));
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    // The normal image alone sets the item's size, and with it the touch area Menu tests; a larger
    // selected image doesn't widen it.
    if (normal_)
        setContentSize(normal_->getContentSize());
}
void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image);
}
void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image);
}

Node* MenuItemSprite::getShownImage() const {
    // Disabled wins over selected, and a state without its own image falls back to the normal one.
    if (!enabled_)
        return disabled_ ? disabled_ : normal_;
    if (selected_)
        return selectedImage_ ? selectedImage_ : normal_;
    return normal_;
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = getShownImage();
    for (Node* image : {normal_, selectedImage_, disabled_}) {
        if (image)
            image->setVisible(image == shown);
    }
}

void MenuItemSprite::selected() {
    // The base call comes first, because the choice of image depends on the item's state.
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

} // namespace eng
