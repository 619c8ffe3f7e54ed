// GameLayer: fast-forward. The battle's speed (x1, x2, x3) is how many fixed steps of the whole game
// (clock, actions, animations, sounds) each frame runs while this battle is on screen and not paused.
// Every step is the same step, so the battle at x3 is, tick for tick, the battle at x1. The speed
// button of the HUD cycles it, the number keys and the script action choose it; a new battle starts at
// x1, a paused one keeps its speed and refuses a new one, and screens over the battle run at x1.
#include <string>

#include "battle/GameLayer.h"
#include "engine/director.h"
#include "engine/host_platform.h"
#include "engine/log.h"
#include "engine/scene.h"

bool GameLayer::setSpeed(int speed) {
    if (!applyToWorld(BattleCommand::setSpeed(speed)))
        return false;
    speed_ = speed;
    showSpeed();
    return true;
}

void GameLayer::pressSpeed(eng::Ref*) {
    input_.pressSpeed(speed_, kMaxSpeed);
}

void GameLayer::showSpeed() {
    if (!btn_speed)
        return;
    const std::string name = "hud_speed" + std::to_string(speed_);
    if (eng::Sprite* normal = eng::Sprite::createWithSpriteFrameName(name + ".png"))
        btn_speed->setNormalImage(normal);
    if (eng::Sprite* selected = eng::Sprite::createWithSpriteFrameName(name + "_s.png"))
        btn_speed->setSelectedImage(selected);
}

bool GameLayer::isOnScreen() const {
    // The battle's own scene must be the running one: not covered by a pushed screen, not fading out.
    const eng::Node* root = this;
    while (root->getParent())
        root = root->getParent();
    return isRunning() && root == eng::Director::instance().getRunningScene();
}

int GameLayer::stepsPerFrameNow() {
    GameLayer* battle = current();
    if (!battle || battle->state_.inSys || !battle->isOnScreen())
        return 1;
    return battle->speed_;
}

void GameLayer::installSpeedControl() {
    eng::Director::instance().setStepsPerFrameSource(&GameLayer::stepsPerFrameNow);
    eng::host::setSpeedHandler([](int speed) {
        GameLayer* battle = current();
        if (!battle || !battle->isOnScreen()) {
            eng::log("GameLayer: speed %d asked for, but no battle is on screen", speed);
            return;
        }
        battle->input_.speedAsked(speed);
    });
}
