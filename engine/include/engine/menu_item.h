// Menu items: a tappable node with a target + handler called with the item as sender when activated.
// MenuItemSprite shows one of three image nodes (normal, selected, disabled); MenuItemImage builds them
// from picture files or sprite frame names.
#pragma once

#include <functional>
#include <string>

#include "engine/handler.h"
#include "engine/node.h"

namespace eng {

class MenuItem : public Node {
public:
    // target may be null (an item that only shows); the target is not retained (it usually owns the menu).
    static MenuItem* create(Ref* target = nullptr, Handler handler = nullptr);
    bool init(Ref* target, Handler handler);
    bool init() override { return init(nullptr, nullptr); }

    void setTarget(Ref* target, Handler handler);
    // Calls the handler with this item as sender, when enabled.
    virtual void activate();
    // Called on every activation of any item that has a handler, just before the handler (the game
    // clicks there); empty for none.
    static void setActivationListener(std::function<void(MenuItem&)> listener);
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The item's content rectangle in its parent's (the menu's) space.
    Rect rect() const { return boundingBox(); }
    // The handler name a scene file gave the item ("" for none), for scripts and state dumps.
    void setHandlerName(const std::string& name) { handlerName_ = name; }
    const std::string& getHandlerName() const { return handlerName_; }

    MenuItem() = default; // public for createNode; use create()

protected:
    Ref* target_ = nullptr;
    Handler handler_ = nullptr;
    bool enabled_ = true;
    bool selected_ = false;
    std::string handlerName_;
};

class MenuItemSprite : public MenuItem {
public:
    // Null selected/disabled images fall back to the normal one. The item takes the normal image's size.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  Ref* target = nullptr, Handler handler = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Ref* target, Handler handler) {
        return create(normal, selected, nullptr, target, handler);
    }
    bool init(Node* normal, Node* selected, Node* disabled, Ref* target, Handler handler);
    using MenuItem::init;

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }
    // The image showing right now.
    Node* getShownImage() const;

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    MenuItemSprite() = default;

protected:
    void replaceImage(Node*& slot, Node* image);
    void updateImagesVisibility();

    Node* normal_ = nullptr; // children of the item, so kept by the tree
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

class MenuItemImage : public MenuItemSprite {
public:
    // Pictures by file name; an empty selected/disabled name means none. Null (and a log line) when the
    // normal picture cannot be loaded.
    static MenuItemImage* create(const std::string& normalName, const std::string& selectedName,
                                 const std::string& disabledName = "", Ref* target = nullptr,
                                 Handler handler = nullptr);
    static MenuItemImage* create(const std::string& normalName, const std::string& selectedName, Ref* target,
                                 Handler handler) {
        return create(normalName, selectedName, "", target, handler);
    }
    // The same from sprite frame names.
    static MenuItemImage* createWithFrames(const std::string& normalFrame, const std::string& selectedFrame,
                                           const std::string& disabledFrame = "", Ref* target = nullptr,
                                           Handler handler = nullptr);

    MenuItemImage() = default;
};

} // namespace eng
