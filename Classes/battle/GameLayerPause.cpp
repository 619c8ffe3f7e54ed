// GameLayer: the pause panel (it drops in from above and stands the battle still), the back key that
// opens it, and the in-battle tutorial's hint.
#include "app/Game.h"
#include "app/SceneIds.h"
#include "battle/BattleGlobals.h"
#include "battle/GameLayer.h"
#include "engine/action_ease.h"
#include "engine/action_interval.h"
#include "engine/visible_rect.h"

// The panel rests at the centre of what is visible (the middle of a 640-high screen, of a 768-high one,
// or of the band a wide phone shows) and goes back to where the scene file parked it above the screen.
void GameLayer::pressSys(eng::Ref*) {
    if (inSys)
        return;
    inSys = true;
    const eng::Vec2 rest(sysParked_.x, eng::visibleRect().midY());
    sys_bg->stopAllActions();
    sys_bg->runAction(eng::EaseBounceOut::create(eng::MoveTo::create(0.5f, rest)));
}

void GameLayer::pressSysItem(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item)
        return;
    switch (item->getTag()) {
    case 0:
        if (inSys) {
            inSys = false;
            sys_bg->stopAllActions();
            sys_bg->runAction(eng::EaseBackOut::create(eng::MoveTo::create(0.5f, sysParked_)));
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
