// GameLayer: the battle clock (one tick every 0.05 s), the waves, the map clamp and the end of the battle.
#include <algorithm>

#include "battle/BattleGlobals.h"
#include "battle/BattleRules.h"
#include "battle/BattleScenes.h"
#include "battle/BattleSnapshot.h"
#include "battle/BattleTags.h"
#include "battle/GameLayer.h"
#include "battle/Monster.h"
#include "battle/model/BattleUnits.h"
#include "battle/model/BattleWaves.h"
#include "core/Game.h"
#include "core/GameSounds.h"
#include "core/SceneIds.h"
#include "engine/action.h"
#include "engine/animation_manager.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/slider.h"
#include "state/GameValue.h"

void GameLayer::updateFrame(float) {
    GameValue* value = GameValue::shareGameValue();
    ++state_.tick;
    // Confirmed on the exit dialog. Also when the panel was already closing as leave was pressed: the
    // battle runs again then, and the flag must not wait for the next pause. Once the outcome is decided
    // (and saved) a leave goes where the end of the battle goes.
    if (value->leaveBattle) {
        value->leaveBattle = false;
        releaseGame(state_.isInGameEnd ? SceneId::StageSelect : SceneId::MainMenu);
        return;
    }
    if (state_.inSys || state_.isInGameEnd)
        return;
    if (value->moneyChanged) {
        value->moneyChanged = false;
        doValue(false, battletag::kMoneyLabel);
    }
    doValue(false, battletag::kLivesLabel);
    limitMain();
    addMonster();
    updateMonster();
    updateBullet();

    if (battlemodel::tickDefeat(state_, value->life)) {
        runCCBI_GameEnd("game/shibai");
        GameSounds::playOutcome(GameSounds::kDefeat);
    }
    const battlemodel::WaveEnd waveEnd = battlemodel::tickWaveEnd(state_, state_.bo_end && enemyLeft());
    if (waveEnd.nextWave)
        doValue(true, battletag::kWaveLabel);
    if (waveEnd.won) {
        runCCBI_GameEnd("game/shengli");
        GameSounds::playOutcome(GameSounds::kVictory);
    }
    if (state_.isInLan)
        update_Icon_Money();
    // A wave's first enemy came this tick: the battle is kept as it stands at the tick's end.
    if (state_.cur_bo_m == 1 && state_.create_mon_frame_cur == 0 && !state_.isInGameEnd)
        battlesnapshot::write(*this, "the start of a wave");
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
    for (Monster* m : units_)
        battlemodel::advanceCycle(*m, dt);
}

// An enemy still on the path (a wave is cleared once none is).
bool GameLayer::enemyLeft() const {
    for (const Monster* m : units_)
        if (!m->isTower && m->isAlive)
            return true;
    return false;
}

void GameLayer::addMonster() {
    GameValue* value = GameValue::shareGameValue();
    const battlemodel::Spawn spawn = battlemodel::tickSpawnClock(state_, value->curStage);
    if (!spawn.due)
        return;
    if (spawn.opensWave)
        GameSounds::play(GameSounds::kWaveStart);
    Monster* enemy = Monster::create();
    enemy->initValue(spawn.id, spawn.kind, false, rules::waypointCentre(value->curStage, 0));
    enemy->hp += spawn.lifeBonus;
    enemy->maxHp += spawn.lifeBonus;
    mon_Array->pushBack(enemy);
    if (eng::Node* batch = unitBatch())
        batch->addChild(enemy->body);

    eng::Slider* bar = eng::Slider::create("xue1.png", "xue2.png", "xue3.png");
    if (!bar)
        return; // the frames are missing (logged): no life bar
    bar->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    bar->setMinimumValue(0);
    bar->setMaximumValue(static_cast<float>(enemy->maxHp));
    bar->setValue(static_cast<float>(enemy->hp));
    bar->setEnabled(false);
    bar->setVisible(false);
    layer_lifebar->addChild(bar, 0, enemy->mId);
}

void GameLayer::runCCBI_GameEnd(const char* file) {
    state_.isInGameEnd = true;
    // The outcome is kept at once, not when the animation ends: a leave during the animation (or a game
    // closed then) must not throw a won stage away.
    if (state_.isWin) {
        GameValue* value = GameValue::shareGameValue();
        state_.starsWon = rules::victoryStars(value->life, state_.livesAtStart);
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
