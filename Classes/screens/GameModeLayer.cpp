// GameModeLayer: map set m opens when limitStage reaches m x 8 (the first stage of that set).
#include "screens/GameModeLayer.h"

#include <string>

#include "core/Game.h"
#include "core/SceneIds.h"
#include "engine/log.h"
#include "state/GameValue.h"
#include "widgets/BannerText.h"

namespace {
constexpr int kStagesPerSet = 8;
// A land's name on its card: the plate at the window's foot, seen from the card's bottom edge.
const eng::Size kNameBox(176, 38);
constexpr float kNameY = 140;
constexpr int kNameTag = 1;
} // namespace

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
        if (!item[i]) {
            eng::log("GameModeLayer: the scene file gives no menu item \"item_%d\"", i);
            continue;
        }
        // The card's picture has no name: the land's name in the player's language, on the plate at its
        // window's foot.
        const std::string key = "mapset" + std::to_string(i);
        if (BannerText* name = BannerText::create(Game::getStringFromRes(key.c_str()), 32,
                                                  eng::Color3B::white(), kNameBox)) {
            name->setPosition(item[i]->getContentSize().width / 2, kNameY);
            item[i]->addChild(name, 1, kNameTag);
        }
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
