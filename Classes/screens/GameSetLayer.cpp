// GameSetLayer: opening only shows the state; the audio player is touched only when the toggle is pressed.
#include "screens/GameSetLayer.h"

#include "core/Game.h"
#include "core/SceneIds.h"
#include "engine/audio_engine.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "state/GameValue.h"

// Keeps a toggle picture and the audio player in step with one flag, GameValue's soundOn.
// ReSetSound does both jobs from that flag: onNodeLoaded calls it for the picture alone,
// pressAnNiu for both after flipping the flag. The screen holds no copy of the setting, so opening
// it again shows the current value.
GameSetLayer* GameSetLayer::create() {
    return eng::createNode<GameSetLayer>();
}

bool GameSetLayer::init() {
    if (!eng::Layer::init())
        return false;
    setKeypadEnabled(true);
    return true;
}

void GameSetLayer::keyBackClicked() {
    pressClose(nullptr);
}

bool GameSetLayer::onAssignMember(eng::Ref* target, const std::string& memberName, eng::Node* node) {
    ENG_BIND_MEMBER(this, "anniu", eng::MenuItemImage, anniu);
    return false;
}

eng::Handler GameSetLayer::onResolveHandler(eng::Ref* target, const std::string& handlerName) {
    ENG_BIND_HANDLER(this, "press", GameSetLayer::pressAnNiu);
    ENG_BIND_HANDLER(this, "close", GameSetLayer::pressClose);
    return nullptr;
}

void GameSetLayer::onNodeLoaded(eng::Node* root, eng::NodeLoader* loader) {
    if (!anniu)
        eng::log("GameSetLayer: the scene file gives no menu item \"anniu\"; the toggle shows no state");
    ReSetSound(false);
}

void GameSetLayer::ReSetSound(bool apply) {
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    const bool on = GameValue::shareGameValue()->soundOn;
    if (anniu) {
        // If no sprite can be made from the frame, the button keeps the image it had.
        if (eng::Sprite* image =
                eng::Sprite::createWithSpriteFrameName(on ? "shengyinkai.png" : "shengyinguan.png"))
            anniu->setNormalImage(image);
    }
    // A missing button skips only the picture above, so a press that applies the setting still
    // reaches the audio.
    if (!apply)
        return;
    if (on) {
        audio.resumeAllEffects();
        audio.resumeBackgroundMusic();
    } else {
        audio.pauseBackgroundMusic();
        audio.pauseAllEffects();
    }
}

void GameSetLayer::pressAnNiu(eng::Ref* sender) {
    GameValue* value = GameValue::shareGameValue();
    // The flip has to come first, because ReSetSound takes the new setting from the flag and not
    // from its argument.
    value->soundOn = !value->soundOn;
    ReSetSound(true);
}

void GameSetLayer::pressClose(eng::Ref* sender) {
    Game::shareGame()->runWithSceneId(SceneId::MainMenu, SceneSwitch::Pop);
}
