// GameLayer: the counters of the head-up display. The lives are shown in the HUD beside the coins (the heart
// on the map by the exit stays where it is, but may be off screen), every number fits its pill, and the
// bars take their own touches so a tap on them chooses no map cell underneath.
#include <algorithm>
#include <cstdio>

#include "battle/GameLayer.h"
#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/label_atlas.h"
#include "engine/sprite.h"
#include "state/GameValue.h"

namespace {
constexpr int kLivesLabelTag = 111, kLivesHeartTag = 112;
// In the HUD's parent: the lives pill's heart and the middle of its count, and the room the count has.
constexpr float kLivesHeartX = 542, kLivesTextX = 610, kLivesRoom = 76, kHeartScale = 0.46f;
const eng::Color3B kFlashRed{255, 90, 80};
} // namespace

float GameLayer::fitHudLabel(eng::Node* label, float room) {
    const float width = label ? label->getContentSize().width : 0;
    const float scale = width > room ? room / width : 1;
    if (label)
        label->setScale(scale);
    return scale;
}

void GameLayer::setUpHudLives() {
    eng::Node* hud = sp_money ? sp_money->getParent() : nullptr;
    if (!hud)
        return;
    if (eng::Sprite* heart = eng::Sprite::createWithSpriteFrameName("jiemiantubiao3.png")) {
        heart->setScale(kHeartScale);
        heart->setPosition(kLivesHeartX, sp_money->getPositionY());
        hud->addChild(heart, 1, kLivesHeartTag);
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", GameValue::shareGameValue()->life);
    if (eng::LabelAtlas* count = eng::LabelAtlas::create(text, "game/num.png", 35, 46, '/')) {
        count->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        count->setPosition(kLivesTextX, sp_money->getPositionY());
        hud->addChild(count, 1, kLivesLabelTag);
        fitHudLabel(count, kLivesRoom);
    }
    hudLivesShown_ = GameValue::shareGameValue()->life;
}

void GameLayer::showHudLives(bool flash) {
    eng::Node* hud = sp_money ? sp_money->getParent() : nullptr;
    auto* count = hud ? dynamic_cast<eng::LabelAtlas*>(hud->getChildByTag(kLivesLabelTag)) : nullptr;
    if (!count)
        return;
    const int life = GameValue::shareGameValue()->life;
    const bool dropped = life < hudLivesShown_;
    hudLivesShown_ = life;
    char text[16];
    std::snprintf(text, sizeof text, "%d", life);
    count->setString(text);
    const float fitted = fitHudLabel(count, kLivesRoom);
    if (!flash || !dropped)
        return;
    // An escape (whose sound the path step plays): the count flashes red and swells once.
    count->stopAllActions();
    count->setColor(kFlashRed);
    eng::RefPtr<eng::LabelAtlas> keep(count);
    count->runAction(
        eng::Sequence::create(eng::ScaleTo::create(0.15f, 1.6f * fitted), eng::ScaleTo::create(0.15f, fitted),
                              eng::DelayTime::create(0.3f),
                              eng::CallFunc::create([keep] { keep->setColor(eng::Color3B::white()); })));
    ++escapesShown_;
}

bool GameLayer::touchOnHud(eng::Vec2 screenPoint) const {
    eng::Node* hud = sp_money ? sp_money->getParent() : nullptr;
    if (!hud || !hud->isVisible())
        return false;
    // The bars are the HUD's pills and what stands on them: everything in the counters' parent.
    for (eng::Node* child : hud->getChildren()) {
        if (!child->isVisible())
            continue;
        const eng::Rect box = hud->nodeToWorldTransform().applyToRect(child->boundingBox());
        if (box.containsPoint(screenPoint))
            return true;
    }
    return false;
}
