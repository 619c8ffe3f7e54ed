// The helpers of screen_test_support.h.
#include "game/screens/screen_test_support.h"

#include <functional>

#include "core/Game.h"
#include "engine/autorelease_pool.h"
#include "engine/language.h"
#include "engine/log.h"
#include "game/game_test_support.h"

namespace screentest {

// Drives real screens by scene id and steps frames until the switch has settled. Each press
// searches the running scene afresh, converts the item's centre to world coordinates and taps
// there, so input takes the normal touch path. The fixture copies the game values before a test
// and puts them back after it.
void show(int id, int how) {
    Game::shareGame()->runWithSceneId(id, how);
    settle();
}

void settle() {
    gametest::runSeconds(1.3f);
}

namespace {
// A hidden node ends the walk for its whole subtree, so an item under a hidden parent is not
// found.
void walkVisible(eng::Node* node, const std::function<void(eng::Node*)>& visit) {
    if (!node || !node->isVisible())
        return;
    visit(node);
    for (eng::Node* child : node->getChildren())
        walkVisible(child, visit);
}
} // namespace

eng::MenuItem* button(const std::string& handler, int tag) {
    eng::MenuItem* found = nullptr;
    walkVisible(eng::Director::instance().getRunningScene(), [&](eng::Node* n) {
        auto* item = dynamic_cast<eng::MenuItem*>(n);
        // The walk cannot be stopped early, so the first match is kept by testing found.
        if (!found && item && item->getHandlerName() == handler && (tag == kAnyTag || item->getTag() == tag))
            found = item;
    });
    return found;
}

bool press(const std::string& handler, int tag) {
    eng::MenuItem* item = button(handler, tag);
    if (!item || !item->getParent())
        return false;
    eng::Rect box = item->boundingBox();
    // The bounding box is in the parent's space, so the parent does the conversion.
    eng::Vec2 centre = item->getParent()->convertToWorldSpace(
        eng::Vec2(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2));
    gametest::tap(centre.x, centre.y);
    gametest::frames(1);
    // True means a tap was sent, not that the item reacted: a disabled item is tapped too.
    return true;
}

std::string screen() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    return scene ? scene->getName() : std::string();
}

void ScreenTest::SetUp() {
    gametest::resetToStandIn();
    saved_ = *GameValue::shareGameValue();
    eng::setLanguageOverride("en");
    eng::clearLogLines();
}

void ScreenTest::TearDown() {
    // Scenes are released before the values are restored, so they never see the restored ones
    // while being torn down.
    eng::Director::instance().reset();
    eng::AutoreleasePool::instance().drain();
    *GameValue::shareGameValue() = saved_;
    eng::setLanguageOverride("");
}

} // namespace screentest
