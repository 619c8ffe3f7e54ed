// ScreenDump: the screen counts as running when it is in the running scene and visible.
#include "app/ScreenDump.h"

#include <functional>

#include "engine/director.h"
#include "engine/scene.h"
#include "screens/GameShopLayer.h"
#include "screens/MenuLayer.h"
#include "screens/StageLayer.h"

namespace {

// Reports the state of whichever known screens can be seen in the running scene. The walk goes
// parent first and skips a hidden node with its whole subtree, so a screen under a hidden parent
// does not count; a null scene simply finds nothing.
void walkVisible(eng::Node* node, const std::function<void(eng::Node*)>& visit) {
    if (!node || !node->isVisible())
        return;
    visit(node);
    for (eng::Node* child : node->getChildren())
        walkVisible(child, visit);
}

// Gives the first match in walk order, or null; later matches are ignored.
template <typename T> T* findRunning() {
    T* found = nullptr;
    walkVisible(eng::Director::instance().getRunningScene(), [&found](eng::Node* n) {
        if (!found)
            found = dynamic_cast<T*>(n);
    });
    return found;
}

} // namespace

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
        // A missing button counts as disabled, so the array keeps its full length and position i
        // stays stage i.
        for (int i = 0; i < StageLayer::kStages; ++i)
            enabled.append(stages->getButton(i) && stages->getButton(i)->isEnabled());
        out["stages"] = enabled;
    }
    return out;
}
