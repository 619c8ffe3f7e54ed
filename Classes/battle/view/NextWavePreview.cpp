// NextWavePreview: a button of the HUD's menu, refreshed at every frame from the battle's state.
#include "battle/view/NextWavePreview.h"

#include <algorithm>
#include <string>

#include "battle/model/BattleState.h"
#include "battle/model/BattleTables.h"
#include "battle/model/WaveCallRules.h"
#include "battle/view/BattlePlateHost.h"
#include "battle/view/BattleTags.h"
#include "core/Game.h"
#include "core/StateDump.h"
#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "state/GameValue.h"
#include "widgets/BannerText.h"

namespace {
NextWavePreview* g_current = nullptr;

// In the HUD's button menu (pinned to the screen's top-right corner): under the shop and pause buttons.
const eng::Vec2 kPlace(-128, -122);
constexpr int kItemTag = 3;
// On the 240 x 84 plate: the title row, the numbers row, the bonus and timer row.
constexpr float kTitleY = 68, kNumbersY = 43, kTimerY = 17;
constexpr float kBarX = 138, kBarWidth = 90;
// The bonus stands between the coin and the timer's track (drawn on the plate from x 134), kBonusRoom wide
// at most: "+49" at 18 points reached 3 points into the track.
constexpr float kCoinX = 78, kBonusX = 91, kTrackX = 134, kBonusRoom = kTrackX - 3 - kBonusX;
constexpr float kPictureHeight = 50;
const eng::Color3B kCream{255, 244, 214}, kGold{255, 214, 90};

// The family picture of an enemy kind: its first member's first pose.
std::string enemyPicture(int kind) {
    static const char* const stems[3] = {"tiankongguai", "caodiguai", "haidiguai"};
    const int enemy = kind - kTowerKinds;
    if (enemy < 0 || enemy >= 12)
        return "";
    return std::string(stems[enemy / 4]) + std::to_string(enemy % 4 + 1) + "_0.png";
}

void replace(eng::RefPtr<eng::Node>& slot, eng::Node* parent, eng::Node* fresh, eng::Vec2 at) {
    if (slot)
        slot->removeFromParentAndCleanup(true);
    slot = fresh;
    if (fresh) {
        fresh->setPosition(at);
        parent->addChild(fresh, 2);
    }
}
} // namespace

void NextWavePreview::attach(BattlePlateHost* battle) {
    if (!battle || !battle->speedButton() || !dynamic_cast<eng::Menu*>(battle->speedButton()->getParent()))
        return;
    NextWavePreview* preview = eng::createNode<NextWavePreview>();
    if (!preview->setUp(battle))
        return;
    battle->screenNode()->addChild(preview);
}

NextWavePreview* NextWavePreview::current() {
    return g_current;
}

NextWavePreview::~NextWavePreview() {
    // The item may outlive the preview for a moment in the menu being torn down: it must not call back.
    if (item_)
        item_->setTarget(nullptr, nullptr);
    if (g_current == this) {
        g_current = nullptr;
        StateDump::setSection("nextWave", nullptr);
    }
}

bool NextWavePreview::setUp(BattlePlateHost* battle) {
    battle_ = battle;
    item_ = eng::MenuItemImage::createWithFrames("hud_next.png", "hud_next_s.png", "", this,
                                                 eng::handler(&NextWavePreview::pressCall));
    if (!item_)
        return false;
    item_->setHandlerName("press_next_wave");
    item_->setPosition(kPlace);
    item_->setVisible(false);
    battle->speedButton()->getParent()->addChild(item_.get(), 0, kItemTag);

    if (BannerText* title =
            BannerText::create(Game::getStringFromRes("next_wave"), 17, kCream, eng::Size(220, 22))) {
        title->setPosition(120, kTitleY);
        item_->addChild(title, 2);
    }
    if (eng::Sprite* heart = eng::Sprite::createWithSpriteFrameName("jiemiantubiao3.png")) {
        heart->setScale(0.26f);
        heart->setPosition(138, kNumbersY);
        item_->addChild(heart, 2);
    }
    coin_ = eng::Sprite::createWithSpriteFrameName("hud_coin.png");
    if (coin_) {
        coin_->setScale(0.4f);
        coin_->setPosition(kCoinX, kTimerY);
        item_->addChild(coin_.get(), 2);
    }
    bonus_ = eng::Label::create("+0", "DejaVu Sans:bold", 18);
    if (bonus_) {
        bonus_->setAnchorPoint(eng::Vec2(0, 0.5f));
        bonus_->setColor(kGold);
        bonus_->setPosition(kBonusX, kTimerY);
        item_->addChild(bonus_.get(), 2);
    }
    bar_ = eng::Sprite::createWithSpriteFrameName("hud_next_bar.png");
    if (bar_) {
        bar_->setAnchorPoint(eng::Vec2(0, 0.5f));
        bar_->setPosition(kBarX, kTimerY);
        bar_->setScaleX(kBarWidth / std::max(1.0f, bar_->getContentSize().width));
        item_->addChild(bar_.get(), 2);
    }
    g_current = this;
    StateDump::setSection("nextWave", [] {
        NextWavePreview* preview = NextWavePreview::current();
        return preview ? preview->dumpState() : Json::Value();
    });
    schedule(&NextWavePreview::refresh);
    refresh(0);
    return true;
}

void NextWavePreview::refresh(float) {
    const bool waiting = wavecall::waitingForWave(battle_->state());
    const bool shown = waiting || wavecall::openingWaveComing(battle_->state());
    item_->setVisible(shown);
    // A build strip or tower menu open over the plate is drawn over it and must get its touches too (the
    // plate's menu, registered first, would take a press on an icon above it and call the wave).
    item_->setEnabled(waiting && !battle_->state().isInLan);
    if (!shown)
        return;
    // Nothing to call while the first wave comes in: no coins, no timer.
    for (eng::Node* callRow : {static_cast<eng::Node*>(coin_.get()), static_cast<eng::Node*>(bonus_.get()),
                               static_cast<eng::Node*>(bar_.get())})
        if (callRow)
            callRow->setVisible(waiting);
    if (battle_->state().cur_bo != shownWave_)
        showWave(battle_->state().cur_bo);
    const int ticks = wavecall::ticksLeft(battle_->state());
    const int bonus = wavecall::earlyBonus(ticks);
    if (bonus_ && bonus != shownBonus_) {
        bonus_->setString("+" + std::to_string(bonus));
        const float width = bonus_->getContentSize().width;
        bonus_->setScale(width > kBonusRoom ? kBonusRoom / width : 1.0f);
        shownBonus_ = bonus;
    }
    if (bar_) {
        const float full = kBarWidth / std::max(1.0f, bar_->getContentSize().width);
        bar_->setScaleX(full * static_cast<float>(ticks) / (wavecall::kPauseTicks - 1));
    }
}

void NextWavePreview::showWave(int wave) {
    shownWave_ = wave;
    const wavecall::WaveOutlook o = wavecall::outlook(GameValue::shareGameValue()->curStage, wave);
    if (picture_)
        picture_->removeFromParentAndCleanup(true);
    picture_ = eng::Sprite::createWithSpriteFrameName(enemyPicture(o.pictureKind));
    if (picture_) {
        const float h = std::max(1.0f, picture_->getContentSize().height);
        picture_->setScale(kPictureHeight / h);
        picture_->setPosition(38, 32);
        item_->addChild(picture_.get(), 2);
    }
    replace(count_, item_.get(),
            BannerText::create("x" + std::to_string(o.count), 24, eng::Color3B::white(), eng::Size(60, 28)),
            eng::Vec2(88, kNumbersY));
    const std::string life = o.lifeMin == o.lifeMax
                                 ? std::to_string(o.lifeMin)
                                 : std::to_string(o.lifeMin) + "-" + std::to_string(o.lifeMax);
    replace(life_, item_.get(), BannerText::create(life, 20, eng::Color3B::white(), eng::Size(72, 26)),
            eng::Vec2(186, kNumbersY));
}

void NextWavePreview::pressCall(eng::Ref*) {
    const int bonus = battle_->callWaveEarly();
    if (bonus < 0)
        return;
    ++calls_;
    lastBonus_ = bonus;
    showPaid(bonus);
    battle_->refreshCounter(true, battletag::kMoneyLabel);
    refresh(0);
}

// The coins paid rise from the preview and fade.
void NextWavePreview::showPaid(int bonus) {
    eng::Node* menu = item_->getParent();
    BannerText* paid = BannerText::create("+" + std::to_string(bonus), 30, kGold, eng::Size(120, 40));
    if (!menu || !paid)
        return;
    paid->setPosition(kPlace + eng::Vec2(-60, -20));
    menu->addChild(paid, 5);
    eng::RefPtr<BannerText> keep(paid);
    paid->runAction(
        eng::Sequence::create(eng::MoveBy::create(0.8f, eng::Vec2(0, 60)),
                              eng::CallFunc::create([keep] { keep->removeFromParentAndCleanup(true); })));
}

void NextWavePreview::restoreCalls(const SavedWaveCall& saved) {
    calls_ = saved.calls;
    lastBonus_ = saved.lastBonus;
}

Json::Value NextWavePreview::dumpState() const {
    Json::Value v(Json::objectValue);
    const wavecall::WaveOutlook o =
        wavecall::outlook(GameValue::shareGameValue()->curStage, battle_->state().cur_bo);
    v["shown"] = item_ && item_->isVisible();
    v["started"] = wavecall::openingWaveComing(battle_->state()); // shown while it comes in: nothing to call
    v["wave"] = o.wave;
    v["count"] = o.count;
    v["lifeMin"] = o.lifeMin;
    v["lifeMax"] = o.lifeMax;
    v["pictureKind"] = o.pictureKind;
    v["ticksLeft"] = wavecall::ticksLeft(battle_->state());
    v["bonusNow"] = wavecall::earlyBonus(wavecall::ticksLeft(battle_->state()));
    v["calls"] = calls_;
    v["lastBonus"] = lastBonus_;
    return v;
}
