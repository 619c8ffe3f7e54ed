// MenuItemImage: menu items built from picture files or sprite frame names.
#include "engine/log.h"
#include "engine/menu_item.h"
#include "engine/sprite.h"

namespace eng {

namespace {

// Builds a menu item from up to three names, taken either as picture files or as sprite frames.
// Both factories turn the names into sprites and meet here, where a missing normal image ends
// creation with null.
MenuItemImage* makeItem(Node* normal, Node* selected, Node* disabled, Ref* target, Handler handler,
                        const std::string& normalName) {
    if (!normal) {
        // A named picture or frame that failed was logged where it failed.
        if (normalName.empty())
            log("MenuItemImage: no normal image named");
        return nullptr;
    }
    // The selected and disabled images may be null; MenuItemSprite then shows the normal one in
    // their place.
    return createNode<MenuItemImage>(normal, selected, disabled, target, handler);
}

} // namespace

MenuItemImage* MenuItemImage::create(const std::string& normalName, const std::string& selectedName,
                                     const std::string& disabledName, Ref* target, Handler handler) {
    Node* normal = normalName.empty() ? nullptr : Sprite::create(normalName);
    // An empty name means no image for that state, so no load is tried and nothing is logged.
    Node* selected = selectedName.empty() ? nullptr : Sprite::create(selectedName);
    Node* disabled = disabledName.empty() ? nullptr : Sprite::create(disabledName);
    return makeItem(normal, selected, disabled, target, handler, normalName);
}

MenuItemImage* MenuItemImage::createWithFrames(const std::string& normalFrame,
                                               const std::string& selectedFrame,
                                               const std::string& disabledFrame, Ref* target,
                                               Handler handler) {
    // Applies the same rule for empty names to sprite frames.
    auto frame = [](const std::string& name) -> Node* {
        return name.empty() ? nullptr : Sprite::createWithSpriteFrameName(name);
    };
    return makeItem(frame(normalFrame), frame(selectedFrame), frame(disabledFrame), target, handler,
                    normalFrame);
}

} // namespace eng
