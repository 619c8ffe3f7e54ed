// UpgradePreview: the ring lies on the map under the tower menu's own range circle; the gain hangs over the
// upgrade button as its child, so it grows and hides with it.
#include "battle/view/UpgradePreview.h"

#include <string>

#include "battle/model/BattleState.h"
#include "battle/model/BattleUnit.h"
#include "battle/view/BattlePlateHost.h"
#include "battle/view/BattleTags.h"
#include "core/Game.h"
#include "core/StateDump.h"
#include "engine/action_interval.h"
#include "engine/sprite.h"
#include "engine/visible_rect.h"
#include "widgets/BannerText.h"

namespace {
// Set by attach() and read by the static entry points and the dump section, so callers need no
// pointer to the preview.
UpgradePreview* g_current = nullptr;
constexpr int kGainTag = 5;
constexpr unsigned char kRingOpacity = 110; // lighter than the range circle
const eng::Color3B kGainGreen{170, 255, 150};
const eng::Size kGainBox(180, 76);
} // namespace

// Needs both the tower menu and the tile map, because show() later uses them without a check of
// its own.
void UpgradePreview::attach(BattlePlateHost* battle) {
    if (!battle || !battle->towerMenu() || !battle->tileMap())
        return;
    UpgradePreview* preview = eng::createNode<UpgradePreview>();
    preview->battle_ = battle;
    battle->screenNode()->addChild(preview);
    g_current = preview;
    // The section captures nothing and looks the preview up at dump time, so it holds no pointer
    // that could go stale.
    StateDump::setSection("upgradePreview", [] {
        UpgradePreview* now = UpgradePreview::current();
        return now ? now->dumpState() : Json::Value();
    });
}

UpgradePreview* UpgradePreview::current() {
    return g_current;
}

UpgradePreview::~UpgradePreview() {
    // If a newer preview has already been attached, g_current and the section belong to it and
    // must outlive this one.
    if (g_current == this) {
        g_current = nullptr;
        StateDump::setSection("upgradePreview", nullptr);
    }
}

void UpgradePreview::towerMenuOpened(const BattleUnit* tower) {
    if (g_current && tower)
        g_current->show(tower);
}

void UpgradePreview::towerMenuClosed() {
    if (g_current)
        g_current->hide();
}

// Begins with hide(), so the words of the tower shown before are gone even when the new tower, at
// level 3, has nothing to show. The ring is reused from one opening to the next, while the gain is
// built anew because its words differ.
void UpgradePreview::show(const BattleUnit* tower) {
    hide();
    if (tower->level >= 3)
        return;
    shown_ = true;
    now_ = towerinfo::factsNow(tower->kind, tower->level);
    next_ = towerinfo::factsNow(tower->kind, tower->level + 1);

    // Made on the first show and kept. Its parent is the tile map, not this node, so the tower's
    // map position can be used as it is.
    if (!ring_) {
        ring_ = eng::Sprite::createWithSpriteFrameName("gongjifanwei.png");
        if (ring_) {
            ring_->setOpacity(kRingOpacity);
            battle_->tileMap()->addChild(ring_.get(), 0);
        }
    }
    if (ring_) {
        ring_->setPosition(tower->pos.x, tower->pos.y);
        ring_->setVisible(true);
        // Back to a tenth for each opening; a growth still running from the last one is stopped so
        // that two actions don't both drive the scale.
        ring_->setScale(0.1f);
        ring_->stopAllActions();
        // The picture at scale 1 stands for a range of 100, so a next range of 150 grows to 1.5.
        ring_->runAction(eng::ScaleTo::create(0.2f, static_cast<float>(next_.range) / 100));
    }

    eng::Node* button = battle_->towerMenu()->getChildByTag(battletag::kUpgradeButton);
    // Without the button the ring stays on show and just the words are left out.
    if (!button)
        return;
    // Damage and range are listed at every level, as differences: 20 damage now and 35 next reads
    // "+15". The targets line is added just when their number grows.
    std::string words = "+" + std::to_string(next_.damage - now_.damage) + " " +
                        Game::getStringFromRes("card_damage") + "\n+" +
                        std::to_string(next_.range - now_.range) + " " + Game::getStringFromRes("card_range");
    if (next_.targets > now_.targets)
        words += "\n+" + std::to_string(next_.targets - now_.targets) + " " +
                 Game::getStringFromRes("card_targets");
    if (BannerText* gain = BannerText::create(words, 18, kGainGreen, kGainBox)) {
        gain->setPosition(gainPlace(button));
        button->addChild(gain, 1, kGainTag);
        gain_ = gain;
    }
}

// Measures in world coordinates but answers in the button's own space, since the gain becomes its
// child. The button's size is taken unscaled.
eng::Vec2 UpgradePreview::gainPlace(const eng::Node* button) const {
    // Over the button, slid sideways off a screen edge it would cross (a button at the edge keeps
    // itself inside, but the words are wider), and under it where the top of the screen is too near.
    const eng::Size size = button->getContentSize();
    const eng::Vec2 anchor = button->getAnchorPoint();
    const eng::Vec2 at = battle_->towerMenu()->convertToWorldSpace(button->getPosition());
    // The anchor is taken out here: with anchor 0.5 midX is at.x, with anchor 0 and a width of 80
    // it is at.x + 40.
    const float midX = at.x + size.width * (0.5f - anchor.x), top = at.y + size.height * (1 - anchor.y);
    const eng::Rect v = eng::visibleRect();
    const float half = kGainBox.width / 2;
    float dx = 0;
    // With the screen's left edge at 0 and midX at 60, the 180 wide box would start at -30, so dx
    // becomes 30.
    if (midX - half < v.minX())
        dx = v.minX() - (midX - half);
    else if (midX + half > v.maxX())
        dx = v.maxX() - (midX + half);
    // With the screen's top at 640 and the button's at 600, the 76 high box would reach 676, so it
    // goes below, its centre at -38.
    const bool under = top + kGainBox.height > v.maxY();
    return {size.width / 2 + dx, under ? -kGainBox.height / 2 : size.height + kGainBox.height / 2};
}

void UpgradePreview::hide() {
    shown_ = false;
    if (ring_)
        ring_->setVisible(false);
    if (gain_) {
        gain_->removeFromParentAndCleanup(true);
        gain_ = nullptr;
    }
}

Json::Value UpgradePreview::dumpState() const {
    Json::Value v(Json::objectValue);
    v["shown"] = shown_;
    // now_ and next_ keep the last tower's figures after hide(), so they are not dumped while
    // nothing is shown.
    if (!shown_)
        return v;
    v["kind"] = now_.kind;
    v["level"] = now_.level;
    v["range"] = now_.range;
    v["nextRange"] = next_.range;
    v["damageGain"] = next_.damage - now_.damage;
    v["rangeGain"] = next_.range - now_.range;
    v["targetsGain"] = next_.targets - now_.targets;
    if (ring_)
        v["ringRadius"] = ring_->getContentSize().width / 2 * static_cast<float>(next_.range) / 100;
    return v;
}
