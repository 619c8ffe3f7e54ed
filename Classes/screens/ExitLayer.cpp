// ExitLayer: leaving the battle pops back to it first and then raises the flag its next tick acts on; the
// dialog itself never replaces the scene.
#include "screens/ExitLayer.h"

#include "core/Game.h"
#include "core/SceneIds.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/sprite_frame_cache.h"
#include "state/GameValue.h"

// Runs one yes/no dialog for two questions, told apart by the scene id that Game holds. Loading
// binds the title sprite by name, and onNodeLoaded then swaps its picture when the id is
// ExitBattle. Both answers read the id again: under ExitBattle each pops to the battle, otherwise
// yes ends the application and no pops to the main menu.
ExitLayer* ExitLayer::create() {
    return eng::createNode<ExitLayer>();
}

bool ExitLayer::init() {
    if (!eng::Layer::init())
        return false;
    setKeypadEnabled(true);
    return true;
}

void ExitLayer::keyBackClicked() {
    // The back key counts as a no; pressNo does not read its sender, so null will do.
    pressNo(nullptr);
}

bool ExitLayer::onAssignMember(eng::Ref* target, const std::string& memberName, eng::Node* node) {
    ENG_BIND_MEMBER(this, "title", eng::Sprite, title);
    return false;
}

eng::Handler ExitLayer::onResolveHandler(eng::Ref* target, const std::string& handlerName) {
    ENG_BIND_HANDLER(this, "but_yes", ExitLayer::pressYes);
    ENG_BIND_HANDLER(this, "but_no", ExitLayer::pressNo);
    return nullptr;
}

void ExitLayer::onNodeLoaded(eng::Node* root, eng::NodeLoader* loader) {
    if (!title)
        eng::log("ExitLayer: the scene file gives no sprite \"title\"; the dialog has no headline");
    if (Game::shareGame()->curSceneId != SceneId::ExitBattle || !title)
        return;
    // Without the frame, the picture set by the scene file stays.
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().spriteFrameByName("fanhuifengmianzi.png"))
        title->setSpriteFrame(frame);
}

void ExitLayer::pressYes(eng::Ref* sender) {
    Game* game = Game::shareGame();
    if (game->curSceneId == SceneId::ExitBattle) {
        game->runWithSceneId(SceneId::Battle, SceneSwitch::Pop);
        GameValue::shareGameValue()->leaveBattle = true;
        // Without this return, leaving the battle would run on into ending the application.
        return;
    }
    eng::Director::instance().end();
}

void ExitLayer::pressNo(eng::Ref* sender) {
    Game* game = Game::shareGame();
    if (game->curSceneId == SceneId::ExitBattle)
        game->runWithSceneId(SceneId::Battle, SceneSwitch::Pop);
    else
        game->runWithSceneId(SceneId::MainMenu, SceneSwitch::Pop);
}
