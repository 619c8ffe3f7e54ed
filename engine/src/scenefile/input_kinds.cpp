// Loaders of the standard kinds that come from the scene and input parts of the layer: Node, Layer,
// Menu, MenuItemImage, Slider.
#include <memory>

#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/node_loader_library.h"
#include "engine/slider.h"
#include "scenefile/kind_loader.h"
#include "scenefile/scene_building.h"

namespace eng::scenefile {
namespace {

// The handler of a node that takes a target and handler itself (menu items, sliders); false for another.
template <typename T> bool setTargetOf(Node* node, Ref* target, Handler handler) {
    // The cast tests the node's real class, so a custom class derived from T takes the handler
    // too.
    auto* taker = dynamic_cast<T*>(node);
    if (taker)
        taker->setTarget(target, handler);
    return taker != nullptr;
}

// Overrides nothing: KindLoader makes the node with Node::create(), and its configure() accepts it
// as it is.
class NodeKind : public KindLoader<Node> {
public:
    NodeKind() : KindLoader("Node") {}
};

// configure() also runs on nodes of custom classes, through applyProperties(), so it must respect
// what such a class has already set up.
class LayerKind : public KindLoader<Layer> {
public:
    LayerKind()
        : KindLoader("Layer", {"touchEnabled", "touchPriority", "swallowsTouches", "keypadEnabled"}) {}

protected:
    bool configure(Layer* layer, const NodeProperties& props) override {
        // The layer's current state is the default, because a getter leaves its variable alone
        // when the key is absent.
        bool touch = layer->isTouchEnabled(), swallows = layer->isSwallowsTouches(),
             keypad = layer->isKeypadEnabled();
        int priority = layer->getTouchPriority();
        // All keys are read before the first setter runs, so a value of the wrong form leaves the
        // layer unchanged.
        if (!props.getBool("touchEnabled", touch) || !props.getBool("swallowsTouches", swallows) ||
            !props.getBool("keypadEnabled", keypad) || !props.getInt("touchPriority", priority))
            return false;
        layer->setTouchPriority(priority);
        layer->setSwallowsTouches(swallows);
        layer->setKeypadEnabled(keypad);
        // Touch is switched last, when the priority and the swallowing are already in place.
        layer->setTouchEnabled(touch);
        return true;
    }
};

class MenuKind : public KindLoader<Menu> {
public:
    MenuKind() : KindLoader("Menu", {"enabled", "touchPriority"}) {}

protected:
    bool configure(Menu* menu, const NodeProperties& props) override {
        // The default here is true, not the menu's current state: a menu whose file does not
        // mention the key is enabled, even if its class had disabled it.
        bool enabled = true;
        int priority = menu->getTouchPriority();
        if (!props.getBool("enabled", enabled) || !props.getInt("touchPriority", priority))
            return false;
        menu->setEnabled(enabled);
        // The priority is set only when the file gives one, so otherwise the menu keeps its own
        // handling of it.
        if (props.has("touchPriority"))
            menu->setHandlerPriority(priority);
        return true;
    }
};

class MenuItemImageKind : public KindLoader<MenuItemImage> {
public:
    MenuItemImageKind()
        : KindLoader("MenuItemImage", {"normal", "selected", "disabled", "normalFrame", "selectedFrame",
                                       "disabledFrame", "enabled"}) {}

    bool assignHandler(Node* node, Ref* target, Handler handler) override {
        // Asks only for a MenuItem, the type that the handler setter needs here, rather than for
        // an item with pictures.
        return setTargetOf<MenuItem>(node, target, handler);
    }

protected:
    MenuItemImage* make(const NodeProperties& props) override {
        std::string normal, selected, disabled, normalFrame, selectedFrame, disabledFrame;
        if (!props.getString("normal", normal) || !props.getString("selected", selected) ||
            !props.getString("disabled", disabled) || !props.getString("normalFrame", normalFrame) ||
            !props.getString("selectedFrame", selectedFrame) ||
            !props.getString("disabledFrame", disabledFrame))
            return nullptr;
        // A frame name wins over picture files: with "normalFrame" given, all three frame names
        // are used and the three picture keys are ignored. Selected and disabled names may be
        // empty and are passed on as they are.
        if (!normalFrame.empty())
            return MenuItemImage::createWithFrames(normalFrame, selectedFrame, disabledFrame);
        if (normal.empty()) {
            // This line gives the exact reason; createNode() then logs its general one for the
            // null result.
            props.fail("normal", "a menu item needs a \"normal\" picture or \"normalFrame\"");
            return nullptr;
        }
        return MenuItemImage::create(normal, selected, disabled);
    }
    bool configure(MenuItemImage* item, const NodeProperties& props) override {
        bool enabled = item->isEnabled();
        if (!props.getBool("enabled", enabled))
            return false;
        item->setEnabled(enabled);
        return true;
    }
};

class SliderKind : public KindLoader<Slider> {
public:
    SliderKind()
        : KindLoader("Slider",
                     {"track", "progress", "thumb", "minimumValue", "maximumValue", "value", "enabled"}) {}

    bool assignHandler(Node* node, Ref* target, Handler handler) override {
        return setTargetOf<Slider>(node, target, handler);
    }

protected:
    Slider* make(const NodeProperties& props) override {
        std::string track, progress, thumb;
        if (!props.getString("track", track) || !props.getString("progress", progress) ||
            !props.getString("thumb", thumb))
            return nullptr;
        // Only the thumb may be left out; it is then passed on as an empty name.
        if (track.empty() || progress.empty()) {
            props.fail("track", "a slider needs \"track\" and \"progress\" pictures");
            return nullptr;
        }
        return Slider::create(track, progress, thumb);
    }
    bool configure(Slider* slider, const NodeProperties& props) override {
        float lo = slider->getMinimumValue(), hi = slider->getMaximumValue(), value = slider->getValue();
        bool enabled = slider->isEnabled();
        if (!props.getFloat("minimumValue", lo) || !props.getFloat("maximumValue", hi) ||
            !props.getFloat("value", value) || !props.getBool("enabled", enabled))
            return false;
        // The limits are compared after the slider's own values have filled the gaps. If its
        // maximum is 1 and the file gives only a minimum of 5, the check fails; equal limits pass.
        if (hi < lo)
            return props.fail("maximumValue", "is below minimumValue");
        // The limits go in before the value, so the value is set when the file's range already
        // holds.
        slider->setMinimumValue(lo);
        slider->setMaximumValue(hi);
        slider->setValue(value);
        slider->setEnabled(enabled);
        return true;
    }
};

} // namespace

// Each loader is registered under the same name it uses in its messages, and the library takes
// ownership of it.
void registerInputKinds(NodeLoaderLibrary& library) {
    library.registerLoader("Node", std::make_unique<NodeKind>());
    library.registerLoader("Layer", std::make_unique<LayerKind>());
    library.registerLoader("Menu", std::make_unique<MenuKind>());
    library.registerLoader("MenuItemImage", std::make_unique<MenuItemImageKind>());
    library.registerLoader("Slider", std::make_unique<SliderKind>());
}

} // namespace eng::scenefile
