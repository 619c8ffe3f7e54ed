// GameLayer: the pause panel (it drops in from above and stands the battle still), the back key that
// opens it, and the in-battle tutorial's hint.
#include "app/Game.h"
#include "app/SceneIds.h"
#include "battle/BattleGlobals.h"
#include "battle/GameLayer.h"
#include "engine/action_ease.h"
#include "engine/action_interval.h"

void GameLayer::pressSys(eng::Ref*) {
    if (inSys)
        return;
    inSys = true;
    sys_bg->runAction(eng::EaseBounceOut::create(eng::MoveBy::create(0.5f, eng::Vec2(0, -640))));
}

void GameLayer::pressSysItem(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item)
        return;
    switch (item->getTag()) {
    case 0:
        if (inSys) {
            inSys = false;
            sys_bg->runAction(eng::EaseBackOut::create(eng::MoveBy::create(0.5f, eng::Vec2(0, 640))));
        }
        break;
    case 1:
        Game::shareGame()->runWithSceneId(SceneId::ExitBattle, SceneSwitch::Push);
        break;
    case 2:
        Game::shareGame()->runWithSceneId(SceneId::SoundSettings, SceneSwitch::Push);
        break;
    case 3:
        Game::shareGame()->runWithSceneId(SceneId::Help, SceneSwitch::Push);
        break;
    default:
        break;
    }
}

void GameLayer::keyBackClicked() {
    pressSys(nullptr);
}
