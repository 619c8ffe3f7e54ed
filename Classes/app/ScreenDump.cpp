// ScreenDump: walks the running scene as drawn; an item counts as visible when it and all its parents are.
#include "app/ScreenDump.h"

#include <algorithm>
#include <functional>

#include "engine/director.h"
#include "engine/menu_item.h"
#include "engine/scene.h"
#include "screens/GameShopLayer.h"
#include "screens/MenuLayer.h"
#include "screens/StageLayer.h"

namespace {

void walkVisible(eng::Node* node, const std::function<void(eng::Node*)>& visit) {
    if (!node || !node->isVisible())
        return;
    visit(node);
    for (eng::Node* child : node->getChildren())
        walkVisible(child, visit);
}

Json::Value worldRect(const eng::MenuItem* item) {
    const eng::Rect box = item->boundingBox();
    const eng::Node* parent = item->getParent();
    eng::Vec2 a = box.origin, b(box.origin.x + box.size.width, box.origin.y + box.size.height);
    if (parent) {
        a = parent->convertToWorldSpace(a);
        b = parent->convertToWorldSpace(b);
    }
    Json::Value rect(Json::arrayValue);
    rect.append(std::min(a.x, b.x));
    rect.append(std::min(a.y, b.y));
    rect.append(std::abs(b.x - a.x));
    rect.append(std::abs(b.y - a.y));
    return rect;
}

template <typename T> T* findRunning() {
    T* found = nullptr;
    walkVisible(eng::Director::instance().getRunningScene(), [&found](eng::Node* n) {
        if (!found)
            found = dynamic_cast<T*>(n);
    });
    return found;
}

} // namespace

Json::Value ScreenDump::buttons() {
    Json::Value out(Json::arrayValue);
    walkVisible(eng::Director::instance().getRunningScene(), [&out](eng::Node* n) {
        auto* item = dynamic_cast<eng::MenuItem*>(n);
        if (!item)
            return;
        Json::Value b(Json::objectValue);
        b["handler"] = item->getHandlerName();
        b["tag"] = item->getTag();
        b["enabled"] = item->isEnabled();
        b["rect"] = worldRect(item);
        out.append(b);
    });
    return out;
}

Json::Value ScreenDump::screenState() {
    Json::Value out(Json::objectValue);
    if (findRunning<MenuLayer>()) {
        out["curSel"] = curSel;
        out["maxCount"] = maxCount;
    }
    if (findRunning<GameShopLayer>())
        out["cur_sel_shop"] = cur_sel_shop;
    if (StageLayer* stages = findRunning<StageLayer>()) {
        Json::Value enabled(Json::arrayValue);
        for (int i = 0; i < StageLayer::kStages; ++i)
            enabled.append(stages->getButton(i) && stages->getButton(i)->isEnabled());
        out["stages"] = enabled;
    }
    return out;
}
