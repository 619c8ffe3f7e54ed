// GameModeLayer: map set m opens when limitStage reaches m x 8 (the first stage of that set).
#include "screens/GameModeLayer.h"

#include <string>

#include "app/Game.h"
#include "app/SceneIds.h"
#include "engine/log.h"
#include "state/GameValue.h"

namespace {
constexpr int kStagesPerSet = 8;
}

GameModeLayer* GameModeLayer::create() {
    return eng::createNode<GameModeLayer>();
}

bool GameModeLayer::init() {
    if (!eng::Layer::init())
        return false;
    setKeypadEnabled(true);
    return true;
}

void GameModeLayer::keyBackClicked() {
    pressBack(nullptr);
}

bool GameModeLayer::onAssignMember(eng::Ref* target, const std::string& memberName, eng::Node* node) {
    if (target != this)
        return false;
    for (int i = 0; i < kMapSets; ++i) {
        if (memberName == "item_" + std::to_string(i)) {
            eng::bindMember<eng::MenuItemImage>(item[i], node, __FILE__, __func__, __LINE__);
            return true;
        }
    }
    return false;
}

eng::Handler GameModeLayer::onResolveHandler(eng::Ref* target, const std::string& handlerName) {
    ENG_BIND_HANDLER(this, "press", GameModeLayer::pressMode);
    ENG_BIND_HANDLER(this, "back", GameModeLayer::pressBack);
    return nullptr;
}

void GameModeLayer::onNodeLoaded(eng::Node* root, eng::NodeLoader* loader) {
    for (int i = 0; i < kMapSets; ++i) {
        if (!item[i])
            eng::log("GameModeLayer: the scene file gives no menu item \"item_%d\"", i);
    }
    setMode();
}

void GameModeLayer::setMode() {
    const int m = GameValue::shareGameValue()->limitStage / kStagesPerSet;
    for (int i = 0; i < kMapSets; ++i) {
        if (item[i])
            item[i]->setEnabled(i <= m);
    }
}

void GameModeLayer::pressMode(eng::Ref* sender) {
    auto* pressed = dynamic_cast<eng::Node*>(sender);
    if (!pressed)
        return;
    GameValue::shareGameValue()->curMode = pressed->getTag();
    Game::shareGame()->runWithSceneId(SceneId::StageSelect, SceneSwitch::Replace);
}

void GameModeLayer::pressBack(eng::Ref* sender) {
    Game::shareGame()->runWithSceneId(SceneId::MainMenu, SceneSwitch::Replace);
}
