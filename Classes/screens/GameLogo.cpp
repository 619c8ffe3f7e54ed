// GameLogo: the splash's sequence of logos and its way out.
#include "screens/GameLogo.h"

#include <cstddef>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/SceneIds.h"
#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "engine/visible_rect.h"
#include "state/GameValue.h"

namespace {
std::vector<std::string> logoArray;
int curShowLogoId = 0;
const int logoTag = 0;

std::vector<std::string> splitAtCommas(const std::string& list) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t comma = list.find(',', start);
        pieces.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return pieces;
}
} // namespace

eng::Scene* GameLogo::scene() {
    GameLogo* layer = create();
    if (!layer)
        return nullptr;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

GameLogo* GameLogo::create() {
    return eng::createNode<GameLogo>();
}

bool GameLogo::init() {
    if (!LayerColor::init(eng::Color4B{255, 255, 255, 255}))
        return false;
    logoArray.clear();
    logoArray.reserve(3);
    const std::string& list = GameValue::shareGameValue()->logoList;
    // An empty list has nothing to show either.
    if (list == "none" || list.empty()) {
        gotoMainMenu();
        return false;
    }
    logoArray = splitAtCommas(list);

    // The close button sits in the bottom-right corner of what is visible.
    const eng::Rect screen = eng::visibleRect();
    eng::MenuItemImage* close = eng::MenuItemImage::create("CloseNormal.png", "CloseSelected.png", this,
                                                           eng::handler(&GameLogo::menuCloseCallback));
    if (close) {
        close->setPosition(screen.maxX() - 20, screen.minY() + 20);
        eng::Menu* menu = eng::Menu::createWithItems({close});
        menu->setPosition(0, 0);
        addChild(menu, 1);
    }

    curShowLogoId = 0;
    showLogo();
    setTouchEnabled(true);
    return true;
}

void GameLogo::showLogo() {
    if (curShowLogoId < 0 || curShowLogoId >= static_cast<int>(logoArray.size()))
        return;
    const std::string& picture = logoArray[curShowLogoId];
    auto* sprite = static_cast<eng::Sprite*>(getChildByTag(logoTag));
    if (sprite) {
        // A missing picture leaves the slot blank but keeps its time, so the splash still moves on.
        eng::Texture2D* texture = eng::TextureCache::instance().addImage(picture);
        if (texture)
            sprite->setTexture(texture);
        sprite->setVisible(texture != nullptr);
    } else {
        sprite = eng::Sprite::create(picture);
        if (!sprite)
            sprite = eng::Sprite::create();
    }
    // A skip starts the next logo's own full fade instead of letting the skipped one's end cut it short.
    sprite->stopAllActions();
    sprite->setOpacity(0);
    sprite->runAction(eng::Sequence::create(eng::FadeIn::create(kFadeSeconds),
                                            eng::FadeOut::create(kFadeSeconds),
                                            eng::CallFunc::create(this, eng::handler(&GameLogo::callback1))));
    if (curShowLogoId == 0) {
        const eng::Rect screen = eng::visibleRect();
        sprite->setPosition(screen.midX(), screen.midY());
        addChild(sprite, 0, logoTag);
    }
}

void GameLogo::callback1() {
    ++curShowLogoId;
    if (curShowLogoId >= static_cast<int>(logoArray.size()))
        gotoMainMenu();
    else
        showLogo();
}

void GameLogo::gotoMainMenu() {
    // Leaving: no late fade end or touch may ask for the main menu a second time.
    if (eng::Node* sprite = getChildByTag(logoTag))
        sprite->stopAllActions();
    setTouchEnabled(false);
    Game::shareGame()->runWithSceneId(SceneId::MainMenu, SceneSwitch::Replace);
}

void GameLogo::menuCloseCallback(eng::Ref*) {
    eng::Director::instance().end();
}

bool GameLogo::onTouchBegan(eng::Touch*) {
    return true;
}

void GameLogo::onTouchEnded(eng::Touch*) {
    callback1();
}
