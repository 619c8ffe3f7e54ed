// GameLayer: the battle clock (one tick every 0.05 s), the waves, the map clamp and the end of the battle.
#include <algorithm>

#include "battle/BattleRules.h"
#include "battle/BattleSnapshot.h"
#include "battle/GameLayer.h"
#include "battle/model/ShotFlight.h"
#include "battle/view/BattleScenes.h"
#include "battle/view/BattleTags.h"
#include "core/Game.h"
#include "core/GameSounds.h"
#include "core/SceneIds.h"
#include "engine/action.h"
#include "engine/animation_manager.h"
#include "engine/director.h"
#include "engine/log.h"
#include "state/GameValue.h"

void GameLayer::updateFrame(float) {
    GameValue* value = GameValue::shareGameValue();
    // Confirmed on the exit dialog. Also when the panel was already closing as leave was pressed: the
    // battle runs again then, and the flag must not wait for the next pause. Once the outcome is decided
    // (and saved) a leave goes where the end of the battle goes.
    if (value->leaveBattle) {
        ++state_.tick;
        value->leaveBattle = false;
        releaseGame(state_.isInGameEnd ? SceneId::StageSelect : SceneId::MainMenu);
        return;
    }
    const bool running = !state_.inSys && !state_.isInGameEnd;
    if (running) {
        if (value->moneyChanged) {
            value->moneyChanged = false;
            doValue(false, battletag::kMoneyLabel);
        }
        doValue(false, battletag::kLivesLabel);
        limitMain();
        refreshSetup();
        // The looks of the shots gone in the last tick are kept for new shots now that the frame's pool
        // has let go of the sprites made for them (a sprite held twice is not kept).
        retired_.clear();
    }
    takePurse();
    events_.clear();
    battlemodel::step(world_, setup_, events_);
    payPurse();
    if (!running)
        return;
    showEvents(events_);
    showOutcome(events_);
    if (state_.isInLan)
        update_Icon_Money();
    // A wave's first enemy came this tick: the battle is kept as it stands at the tick's end.
    if (state_.cur_bo_m == 1 && state_.create_mon_frame_cur == 0 && !state_.isInGameEnd)
        battlesnapshot::write(*this, "the start of a wave");
}

// The end of a wave and of the battle, as the step decided them: the banner, its sound, the wave counter.
void GameLayer::showOutcome(const BattleEvents& events) {
    for (const BattleEvent& e : events.list) {
        if (e.kind == BattleEventKind::Lost) {
            runCCBI_GameEnd("game/shibai");
            GameSounds::playOutcome(GameSounds::kDefeat);
        } else if (e.kind == BattleEventKind::WaveCleared) {
            doValue(true, battletag::kWaveLabel);
        } else if (e.kind == BattleEventKind::Won) {
            runCCBI_GameEnd("game/shengli");
            GameSounds::playOutcome(GameSounds::kVictory);
        }
    }
}

// The battle's coins and lives are GameValue's between ticks and commands (the shop, the early wave
// call and the saves read and change them there) and the world's while the rules run.
void GameLayer::takePurse() {
    const GameValue* value = GameValue::shareGameValue();
    world_.money = value->money;
    world_.lives = value->life;
}

void GameLayer::payPurse() {
    GameValue* value = GameValue::shareGameValue();
    value->money = world_.money;
    value->life = world_.lives;
}

// What changes while the battle runs: the part of the map on screen (shots live there) and the shop's
// items bought meanwhile.
void GameLayer::refreshSetup() {
    const GameValue* value = GameValue::shareGameValue();
    setup_.extraDamage = value->openMagic[1];
    setup_.discount = value->openMagic[2];
    if (!main || !tmx_map)
        return;
    const eng::Size win = eng::Director::instance().getWinSize();
    const eng::Rect live = rules::liveArea(main->getPosition(), main->getContentSize().height,
                                           tmx_map->getPositionY(), win.width, win.height);
    setup_.liveArea = {{live.minX(), live.minY()}, live.size.width, live.size.height};
}

namespace {
// Runs the battle's frame-time rules in the frame's action pass, where the units' animations are played
// too, so a cycle ends on the frame its animation ends; it runs on the map and so stops with the frozen
// battlefield.
class FrameClock : public eng::Action {
public:
    explicit FrameClock(GameLayer* battle) : battle_(battle) {}
    Action* clone() const override { return eng::autoreleased(new FrameClock(battle_)); }
    void step(float dt) override { battle_->advanceFrame(dt); }
    bool isDone() const override { return false; }

private:
    GameLayer* battle_; // the battle stops the clock as it goes
};
} // namespace

void GameLayer::startFrameClock() {
    if (!main)
        return;
    frameClock_ = eng::RefPtr<eng::Action>::adopt(new FrameClock(this));
    main->runAction(frameClock_.get());
}

void GameLayer::advanceFrame(float dt) {
    battlemodel::advanceFrame(world_, dt);
    for (size_t i = 0; i < world_.shots.size() && i < looks_.size(); ++i)
        if (!shots::isArea(world_.shots[i].type))
            looks_[i].follow(world_.shots[i]);
}

bool GameLayer::enemyLeft() const {
    return battlemodel::enemyLeft(world_);
}

void GameLayer::runCCBI_GameEnd(const char* file) {
    state_.isInGameEnd = true;
    // The outcome is kept at once, not when the animation ends: a leave during the animation (or a game
    // closed then) must not throw a won stage away.
    if (state_.isWin) {
        GameValue* value = GameValue::shareGameValue();
        state_.starsWon = rules::victoryStars(world_.lives, state_.livesAtStart);
        if (value->curStage >= 0 && value->curStage < static_cast<int>(value->stageStars.size())) {
            int& best = value->stageStars[static_cast<size_t>(value->curStage)];
            best = std::max(best, state_.starsWon);
        }
        value->curStage += 1;
        if (value->limitStage < value->curStage)
            value->limitStage = value->curStage;
    }
    GameValue::shareGameValue()->saveGame();
    eng::Node* end = readBattleScene(file);
    decorateOutcome(end);
    eng::AnimationManager* manager = animationOf(end);
    if (!end || !manager || manager->getRunningSequenceName().empty()) {
        // Without an animation that completes the battle would stand still for ever.
        eng::log("GameLayer: \"%s\" plays no animation; the battle ends at once", file);
        if (end) {
            eng::Size win = eng::Director::instance().getWinSize();
            end->setPosition(win.width / 2, win.height / 2);
            addChild(end, 0, battletag::kOutcome);
        }
        afterGameEnd();
        return;
    }
    eng::Size win = eng::Director::instance().getWinSize();
    end->setPosition(win.width / 2, win.height / 2);
    addChild(end, 0, battletag::kOutcome);
    manager->setAnimationCompletedCallback(this, &GameLayer::afterGameEnd);
}

void GameLayer::afterGameEnd() {
    if (eng::Node* end = getChildByTag(battletag::kOutcome)) {
        if (eng::AnimationManager* manager = animationOf(end))
            manager->setAnimationCompletedCallback(nullptr, eng::VoidHandler(nullptr));
        // This runs inside the animation's own callback: the node lives on until the frame is over.
        end->retain();
        end->autorelease();
        removeChild(end, true);
    }
    releaseGame(SceneId::StageSelect);
}

void GameLayer::releaseGame(int sceneId) {
    // One scene change away: a second one in the same frame (a leave tapped as the end animation
    // completes) would replace the first one's scene on the director's stack.
    if (released_) {
        eng::log("GameLayer: the battle is already being left; scene %d is not started", sceneId);
        return;
    }
    released_ = true;
    setTouchEnabled(false);
    GameValue::shareGameValue()->saveGame();
    Game::shareGame()->runWithSceneId(sceneId, SceneSwitch::Replace);
}
