// GameJiaoXueLayer: a page seen before asks for the battle on the next frame rather than while the
// dispatcher is still building it, so the dispatcher shows the page first and the battle replaces it:
// the battle is the scene left on screen.
#include "screens/GameJiaoXueLayer.h"

#include "app/Game.h"
#include "app/SceneIds.h"
#include "engine/director.h"
#include "engine/scheduler.h"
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
        // On the director's scheduler: the page is not running yet (it is still being built and then
        // fades in), and a node's own callbacks wait until it runs.
        eng::Director::instance().getScheduler().schedule(this, eng::handler(&GameJiaoXueLayer::skipToBattle),
                                                          0, 0);
    }
    value->tutorialShown = true;
}

void GameJiaoXueLayer::skipToBattle(float dt) {
    eng::Director::instance().getScheduler().unschedule(this, eng::handler(&GameJiaoXueLayer::skipToBattle));
    Game::shareGame()->runWithSceneId(SceneId::Battle, SceneSwitch::Replace);
}

void GameJiaoXueLayer::pressJiaoxue(eng::Ref* sender) {
    Game::shareGame()->runWithSceneId(SceneId::Battle, SceneSwitch::Replace);
}
