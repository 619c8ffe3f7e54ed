// GameJiaoXueLayer: a page seen before asks for the battle once it runs rather than while the dispatcher
// is still building it, so the dispatcher shows the page first and the battle replaces it: the battle is
// the scene left on screen. A page built and dropped never runs and asks for nothing.
#include "screens/GameJiaoXueLayer.h"

#include "core/Game.h"
#include "core/SceneIds.h"
#include "state/GameValue.h"

GameJiaoXueLayer* GameJiaoXueLayer::create() {
    return eng::createNode<GameJiaoXueLayer>();
}

bool GameJiaoXueLayer::onAssignMember(eng::Ref* target, const std::string& memberName, eng::Node* node) {
    return false;
}

eng::Handler GameJiaoXueLayer::onResolveHandler(eng::Ref* target, const std::string& handlerName) {
    ENG_BIND_HANDLER(this, "press", GameJiaoXueLayer::pressJiaoxue);
    return nullptr;
}

void GameJiaoXueLayer::onNodeLoaded(eng::Node* root, eng::NodeLoader* loader) {
    GameValue* value = GameValue::shareGameValue();
    if (value->tutorialShown) {
        // The page is not running yet: the call comes once it does, on a later frame than this build.
        scheduleOnce(&GameJiaoXueLayer::skipToBattle, 0);
    }
    value->tutorialShown = true;
}

void GameJiaoXueLayer::skipToBattle(float dt) {
    Game::shareGame()->runWithSceneId(SceneId::Battle, SceneSwitch::Replace);
}

void GameJiaoXueLayer::pressJiaoxue(eng::Ref* sender) {
    Game::shareGame()->runWithSceneId(SceneId::Battle, SceneSwitch::Replace);
}
