// The menu items and sliders built from picture files or sprite frame names.
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/menu_item.h"
#include "engine/slider.h"
#include "engine/sprite.h"

namespace eng {

namespace {

// A picture file when one exists under that name, else a sprite frame; empty names give null quietly.
Node* spriteNamed(const std::string& name) {
    if (name.empty())
        return nullptr;
    if (FileUtils::instance().isFileExist(name))
        return Sprite::create(name);
    return Sprite::createWithSpriteFrameName(name);
}

MenuItemImage* makeItem(Node* normal, Node* selected, Node* disabled, Ref* target, Handler handler,
                        const std::string& normalName) {
    if (!normal) {
        // A named picture or frame that failed was logged where it failed.
        if (normalName.empty())
            log("MenuItemImage: no normal image named");
        return nullptr;
    }
    auto* item = new MenuItemImage();
    if (!item->init(normal, selected, disabled, target, handler)) {
        item->release();
        return nullptr;
    }
    return autoreleased(item);
}

} // namespace

MenuItemImage* MenuItemImage::create(const std::string& normalName, const std::string& selectedName,
                                     const std::string& disabledName, Ref* target, Handler handler) {
    Node* normal = normalName.empty() ? nullptr : Sprite::create(normalName);
    Node* selected = selectedName.empty() ? nullptr : Sprite::create(selectedName);
    Node* disabled = disabledName.empty() ? nullptr : Sprite::create(disabledName);
    return makeItem(normal, selected, disabled, target, handler, normalName);
}

MenuItemImage* MenuItemImage::createWithFrames(const std::string& normalFrame,
                                               const std::string& selectedFrame,
                                               const std::string& disabledFrame, Ref* target,
                                               Handler handler) {
    auto frame = [](const std::string& name) -> Node* {
        return name.empty() ? nullptr : Sprite::createWithSpriteFrameName(name);
    };
    return makeItem(frame(normalFrame), frame(selectedFrame), frame(disabledFrame), target, handler,
                    normalFrame);
}

Slider* Slider::create(const std::string& trackName, const std::string& progressName,
                       const std::string& thumbName) {
    Node* track = spriteNamed(trackName);
    Node* progress = spriteNamed(progressName);
    if (!track || !progress) {
        // A named picture or frame that failed was logged where it failed.
        if (trackName.empty() || progressName.empty())
            log("Slider: a track and a progress bar must be named");
        return nullptr;
    }
    return createWithNodes(track, progress, spriteNamed(thumbName));
}

} // namespace eng
