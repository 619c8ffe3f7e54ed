// MenuLayer: the carousel passes over button 1 both ways and wraps at both ends; the last button position
// is part of the carousel only in the full edition. The arrows or a swipe turn it.
#include "screens/MenuLayer.h"

#include <cmath>

#include "core/Game.h"
#include "core/SceneIds.h"
#include "engine/log.h"
#include "engine/sprite_frame.h"
#include "engine/texture_cache.h"
#include "engine/touch.h"
#include "engine/touch_dispatcher.h"
#include "host/GameJni.h"
#include "state/GameValue.h"
#include "widgets/BannerText.h"

int curSel = 0;
int maxCount = 0;

namespace {
// The edition whose carousel keeps its last button (more games).
constexpr int kFullEdition = 2;
// The button the arrows pass over.
constexpr int kSkippedButton = 1;
// A finger that moves this far sideways is swiping, and turns the carousel if it ends this far away.
constexpr float kSwipeStart = 24, kSwipeTurn = 60;
// The game's name over the title ribbon: its middle, seen from the picture's bottom edge.
constexpr float kTitleWordsY = 72;
constexpr int kTitleWordsTag = 1;
constexpr eng::Color3B kTitleYellow{255, 214, 64};
} // namespace

MenuLayer* MenuLayer::create() {
    return eng::createNode<MenuLayer>();
}

bool MenuLayer::init() {
    if (!eng::Layer::init())
        return false;
    setKeypadEnabled(true);
    // Before the carousel's own menu and without taking its touches: a horizontal swipe turns the
    // carousel as the arrows do.
    setTouchPriority(eng::TouchDispatcher::kMenuPriority - 1);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

bool MenuLayer::onTouchBegan(eng::Touch* touch) {
    swiping_ = false;
    return true;
}

void MenuLayer::onTouchMoved(eng::Touch* touch) {
    const eng::Vec2 d = touch->getLocation() - touch->getStartLocation();
    if (!swiping_ && std::fabs(d.x) > kSwipeStart && std::fabs(d.x) > std::fabs(d.y)) {
        swiping_ = true;
        // A swipe is not a press: the button the finger started on lets go without firing.
        if (menu)
            menu->onTouchCancelled(touch);
    }
}

void MenuLayer::onTouchEnded(eng::Touch* touch) {
    if (!swiping_)
        return;
    swiping_ = false;
    const float dx = touch->getLocation().x - touch->getStartLocation().x;
    if (std::fabs(dx) < kSwipeTurn)
        return;
    // The content follows the finger: a swipe to the left brings the next button in from the right.
    if (dx < 0)
        pressRight(nullptr);
    else
        pressLeft(nullptr);
}

void MenuLayer::onTouchCancelled(eng::Touch* touch) {
    swiping_ = false;
}

bool MenuLayer::onAssignMember(eng::Ref* target, const std::string& memberName, eng::Node* node) {
    ENG_BIND_MEMBER(this, "title", eng::Sprite, title);
    ENG_BIND_MEMBER(this, "menu", eng::Menu, menu);
    return false;
}

eng::Handler MenuLayer::onResolveHandler(eng::Ref* target, const std::string& handlerName) {
    ENG_BIND_HANDLER(this, "press", MenuLayer::press);
    ENG_BIND_HANDLER(this, "press_left", MenuLayer::pressLeft);
    ENG_BIND_HANDLER(this, "press_right", MenuLayer::pressRight);
    return nullptr;
}

void MenuLayer::onNodeLoaded(eng::Node* root, eng::NodeLoader* loader) {
    if (!title)
        eng::log("MenuLayer: the scene file gives no sprite \"title\"");
    if (!menu)
        eng::log("MenuLayer: the scene file gives no menu \"menu\"; the carousel shows no button");
    GameValue* value = GameValue::shareGameValue();
    curSel = 0;
    maxCount = menu ? static_cast<int>(menu->getChildren().size()) : 0;
    if (value->edition != kFullEdition)
        maxCount -= 1;
    doSel();
    if (value->titleImage != "none" && title) {
        if (eng::Texture2D* picture = eng::TextureCache::instance().addImage(value->titleImage))
            title->setSpriteFrame(eng::SpriteFrame::createWithTexture(picture));
    } else if (title) {
        // The ribbon of the content's title carries no words: the game's name in the player's language.
        if (BannerText* name = BannerText::create(Game::getStringFromRes("game_title"), 60, kTitleYellow,
                                                  eng::Size(440, 84))) {
            name->setPosition(title->getContentSize().width / 2, kTitleWordsY);
            title->addChild(name, 1, kTitleWordsTag);
        }
    }
}

void MenuLayer::doSel() {
    if (!menu)
        return;
    for (eng::Node* child : menu->getChildren())
        child->setVisible(child->getTag() == curSel);
}

void MenuLayer::gotoModeSel() {
    Game::shareGame()->runWithSceneId(SceneId::ModeSelect, SceneSwitch::Replace);
}

void MenuLayer::press(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item)
        return;
    Game* game = Game::shareGame();
    switch (item->getTag()) {
    case 0:
        gotoModeSel();
        break;
    case 2:
        game->runWithSceneId(SceneId::SoundSettings, SceneSwitch::Push);
        break;
    case 3:
        game->runWithSceneId(SceneId::Help, SceneSwitch::Push);
        break;
    case 4:
        game->runWithSceneId(SceneId::About, SceneSwitch::Push);
        break;
    case 5:
        GameJni::shareGameJni()->exitGame();
        break;
    case 6:
        GameJni::shareGameJni()->moreGame();
        break;
    default:
        break;
    }
}

void MenuLayer::pressLeft(eng::Ref* sender) {
    curSel -= 1;
    if (curSel == kSkippedButton)
        curSel = 0;
    if (curSel < 0)
        curSel = maxCount - 1;
    doSel();
}

void MenuLayer::pressRight(eng::Ref* sender) {
    curSel += 1;
    if (curSel == kSkippedButton)
        curSel = kSkippedButton + 1;
    if (curSel >= maxCount)
        curSel = 0;
    doSel();
}

void MenuLayer::keyBackClicked() {
    GameJni::shareGameJni()->exitGame();
}
