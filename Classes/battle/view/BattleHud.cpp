/*
 * Builds the battle's number labels and keeps them up to date. attach stores the nodes they hang
 * on, place then creates the labels under fixed tags, and show finds them again by tag, so a label
 * that was never made is skipped quietly. The lives count last shown is shared between place and
 * showLivesPill, which compares against it to recognise a loss. Touch and layout questions are
 * answered from the children of the coin's parent, not from the labels alone.
 */
#include "battle/view/BattleHud.h"

#include <algorithm>
#include <cstdio>

#include "battle/view/HudTags.h"
#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/label_atlas.h"
#include "engine/ref_ptr.h"
#include "engine/sprite.h"

namespace {
constexpr const char* kDigits = "game/num.png";
// In the bars: the lives pill's heart and the middle of its count.
constexpr float kLivesHeartX = 542, kLivesTextX = 610, kHeartScale = 0.46f;
const eng::Color3B kFlashRed{255, 90, 80};

std::string number(int value) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

// The strip's cells are 35 by 46 and start at '/', the character just before '0', so the same
// strip serves plain numbers and the "3/5" form. The result is never null, so place can use it
// unchecked.
eng::LabelAtlas* digitLabel(const std::string& text) {
    eng::LabelAtlas* label = eng::LabelAtlas::create(text, kDigits, 35, 46, '/');
    if (!label)
        label = eng::autoreleased(new eng::LabelAtlas()); // no strip (logged): an empty label
    return label;
}
} // namespace

// The content size ignores the node's scale, so repeated calls don't compound: a label 200 wide in
// a room of 150 gets 0.75 each time, and returns to 1 once its text is short enough. A null label
// gives 1.
float BattleHud::fitLabel(eng::Node* label, float room) {
    const float width = label ? label->getContentSize().width : 0;
    const float scale = width > room ? room / width : 1;
    if (label)
        label->setScale(scale);
    return scale;
}

std::string BattleHud::waveText(int wave, int waves) {
    // The counter moves past the last wave when it is cleared (the victory test reads that), but the
    // player is never shown more waves than the stage has.
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", std::min(wave, waves), waves);
    return text;
}

// Only plain pointers are stored and nothing is retained, so the nodes must outlive their use
// here. Until this runs all four are null, and place and show do nothing.
void BattleHud::attach(eng::Node* coin, eng::Node* waveIcon, eng::Node* livesIcon, eng::Node* fallback) {
    coin_ = coin;
    waveIcon_ = waveIcon;
    livesIcon_ = livesIcon;
    fallback_ = fallback;
}

eng::Node* BattleHud::bars() const {
    eng::Node* parent = coin_ ? coin_->getParent() : nullptr;
    return parent ? parent : fallback_;
}

void BattleHud::place(const HudNumbers& numbers) {
    // The money beside the coin.
    if (coin_ && bars()) {
        eng::LabelAtlas* money = digitLabel(number(numbers.money));
        money->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        money->setPosition(coin_->getPositionX() + 20 +
                               (coin_->getContentSize().width + money->getContentSize().width) / 2,
                           coin_->getPositionY());
        bars()->addChild(money, 0, battletag::kMoneyLabel);
        fitLabel(money, kMoneyRoom);
        // The first position used the unscaled width. Centring again with the fitted width keeps
        // the number's left edge at the same distance from the coin, however far it was shrunk.
        money->setPositionX(
            coin_->getPositionX() + 20 +
            (coin_->getContentSize().width + money->getContentSize().width * money->getScaleX()) / 2);
    }
    // The lives on the icon at the exit.
    if (livesIcon_) {
        eng::LabelAtlas* lives = digitLabel(number(numbers.lives));
        lives->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        lives->setPosition(livesIcon_->getContentSize().width / 2,
                           livesIcon_->getContentSize().height / 2 + 10);
        livesIcon_->addChild(lives, 0, battletag::kLivesLabel);
    }
    // The waves left of the wave icon.
    if (waveIcon_) {
        eng::LabelAtlas* waves = digitLabel(waveText(numbers.wave, numbers.waves));
        // Anchored at its right edge, the text grows and shrinks leftwards and keeps its distance
        // from the icon.
        waves->setAnchorPoint(eng::Vec2(1, 0.5f));
        waves->setPosition(waveIcon_->getPositionX() - 26, waveIcon_->getPositionY());
        eng::Node* parent = waveIcon_->getParent() ? waveIcon_->getParent() : bars();
        if (parent)
            parent->addChild(waves, 0, battletag::kWaveLabel);
        fitLabel(waves, kWaveRoom);
    }
    // The lives again in the bars, a heart and the count.
    eng::Node* hud = coin_ ? coin_->getParent() : nullptr;
    // The pill needs the coin's real parent; the fallback node does not stand in for it here.
    if (!hud)
        return;
    if (eng::Sprite* heart = eng::Sprite::createWithSpriteFrameName("jiemiantubiao3.png")) {
        heart->setScale(kHeartScale);
        heart->setPosition(kLivesHeartX, coin_->getPositionY());
        hud->addChild(heart, 1, battletag::kHudLivesHeart);
    }
    if (eng::LabelAtlas* count = eng::LabelAtlas::create(number(numbers.lives), kDigits, 35, 46, '/')) {
        count->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        count->setPosition(kLivesTextX, coin_->getPositionY());
        hud->addChild(count, 1, battletag::kHudLivesLabel);
        fitLabel(count, kLivesRoom);
    }
    // Gives the loss test its starting value. Were it left at 0, a first drop from 10 to 9 would
    // not count as one.
    livesShown_ = numbers.lives;
}

void BattleHud::show(Counter counter, const HudNumbers& numbers, bool pulse) {
    // This comes before the label lookup, whose early return would otherwise leave the pill stale
    // when the icon has no label.
    if (counter == Counter::Lives)
        showLivesPill(numbers.lives, pulse); // the pill follows the icon's label
    eng::Node* owner = counter == Counter::Lives ? livesIcon_ : bars();
    // Has to choose the same parent as place did, or the lookup by tag finds nothing.
    if (counter == Counter::Waves && waveIcon_ && waveIcon_->getParent())
        owner = waveIcon_->getParent();
    const int tag = counter == Counter::Money   ? battletag::kMoneyLabel
                    : counter == Counter::Waves ? battletag::kWaveLabel
                                                : battletag::kLivesLabel;
    auto* label = owner ? dynamic_cast<eng::LabelAtlas*>(owner->getChildByTag(tag)) : nullptr;
    if (!label)
        return;
    // Stays 1 for the lives on the icon, which place does not fit to a room either.
    float fitted = 1;
    switch (counter) {
    case Counter::Money:
        label->setString(number(numbers.money));
        fitted = fitLabel(label, kMoneyRoom);
        // The cast drops the fraction, so the label stands on a whole point. coin_ is not tested
        // because place makes this label only when there is a coin.
        label->setPositionX(static_cast<float>(
            static_cast<int>(coin_->getPositionX() + 20 +
                             (coin_->getContentSize().width + label->getContentSize().width * fitted) / 2)));
        break;
    case Counter::Waves:
        label->setString(waveText(numbers.wave, numbers.waves));
        fitted = fitLabel(label, kWaveRoom);
        label->setPositionX(static_cast<float>(static_cast<int>(label->getPositionX())));
        break;
    case Counter::Lives:
        label->setString(number(numbers.lives));
        label->setPositionX(static_cast<float>(static_cast<int>(label->getPositionX())));
        break;
    }
    if (pulse) {
        // A pulse still running would go on changing scale and opacity against the new one.
        label->stopAllActions();
        // Size and opacity run side by side for 0.24 seconds. A label fitted at 0.75 swells to
        // 3.75 and ends at 0.75 again, not at 1, so it still fits its pill.
        label->runAction(eng::Spawn::create(
            eng::Sequence::create(eng::ScaleTo::create(0.2f, 5 * fitted),
                                  eng::ScaleTo::create(0.04f, fitted)),
            eng::Sequence::create(eng::FadeTo::create(0.2f, 70), eng::FadeTo::create(0.04f, 255))));
    }
}

void BattleHud::showLivesPill(int lives, bool flash) {
    eng::Node* hud = coin_ ? coin_->getParent() : nullptr;
    auto* count =
        hud ? dynamic_cast<eng::LabelAtlas*>(hud->getChildByTag(battletag::kHudLivesLabel)) : nullptr;
    if (!count)
        return;
    // Compared before the stored count is overwritten. The count is stored even when nothing
    // flashes, so a later loss is measured from what the pill really showed; a gain or an
    // unchanged number never flashes.
    const bool dropped = lives < livesShown_;
    livesShown_ = lives;
    count->setString(number(lives));
    const float fitted = fitLabel(count, kLivesRoom);
    if (!flash || !dropped)
        return;
    // An escape (whose sound the path step plays): the count flashes red and swells once.
    count->stopAllActions();
    count->setColor(kFlashRed);
    // The callback holds its own reference, so the label still exists when the last step turns it
    // white.
    eng::RefPtr<eng::LabelAtlas> keep(count);
    // The swelling takes 0.3 seconds and the red stays for another 0.3. A new loss in that time
    // stops this sequence, and the newer one restores the white.
    count->runAction(
        eng::Sequence::create(eng::ScaleTo::create(0.15f, 1.6f * fitted), eng::ScaleTo::create(0.15f, fitted),
                              eng::DelayTime::create(0.3f),
                              eng::CallFunc::create([keep] { keep->setColor(eng::Color3B::white()); })));
    // Counts flashes, not lives: losing three in one refresh adds one.
    ++escapesShown_;
}

// The bars are the HUD's pills and what stands on them: everything in the counters' parent. Calls `f`
// with each shown one's world box until it returns true; whether one did.
template <class F> bool BattleHud::anyBarBox(F f) const {
    eng::Node* hud = coin_ ? coin_->getParent() : nullptr;
    // Hidden bars count as absent, so they cover no point and foot returns its default.
    if (!hud || !hud->isVisible())
        return false;
    // Each child's box is in its parent's space, so the parent's transform takes it to world
    // coordinates.
    for (eng::Node* child : hud->getChildren())
        if (child->isVisible() && f(hud->nodeToWorldTransform().applyToRect(child->boundingBox())))
            return true;
    return false;
}

float BattleHud::foot(float none) const {
    float lowest = none;
    anyBarBox([&](const eng::Rect& box) {
        // Returning false for every box keeps the walk going through all of them. As the search
        // starts from `none`, the result is never above it: bars reaching down to 500 with a
        // `none` of 400 give 400.
        lowest = std::min(lowest, box.minY());
        return false;
    });
    return lowest;
}

bool BattleHud::covers(eng::Vec2 screenPoint) const {
    // The walk ends at the first box that holds the point. Whole rectangles are tested, so a
    // picture's transparent corners count too.
    return anyBarBox([&](const eng::Rect& box) { return box.containsPoint(screenPoint); });
}
