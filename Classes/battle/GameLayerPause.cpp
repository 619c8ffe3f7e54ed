// GameLayer: the pause panel (it drops in from above under its "Paused" title, dims the field and stands the
// battle still), the back key that opens it, and the in-battle tutorial's hint.
#include <algorithm>
#include <cstdint>

#include "battle/BattleRules.h"
#include "battle/BattleSnapshot.h"
#include "battle/GameLayer.h"
#include "battle/view/BattleTags.h"
#include "battle/view/WavePlanPanel.h"
#include "core/Game.h"
#include "core/SceneIds.h"
#include "engine/action_ease.h"
#include "engine/action_interval.h"
#include "engine/director.h"
#include "engine/layer_color.h"
#include "engine/log.h"
#include "engine/visible_rect.h"
#include "widgets/BannerText.h"

namespace {
// Pauses or resumes the actions and callbacks of a node and everything under it.
void setTreePaused(eng::Node* node, bool paused) {
    if (paused)
        node->pauseSchedulerAndActions();
    else
        node->resumeSchedulerAndActions();
    for (eng::Node* child : node->getChildren())
        setTreePaused(child, paused);
}
constexpr int kPauseTitleTag = 20;
constexpr uint8_t kPauseDimOpacity = 130;
} // namespace

void GameLayer::setUpPausePanel() {
    if (!sys_bg || !sys_bg->getParent())
        return;
    // Under the panel and over everything else: the field dims while the battle stands still.
    eng::Node* parent = sys_bg->getParent();
    parent->reorderChild(sys_bg.get(), 2);
    // Three times the design area each way, so it covers every screen shape (a 1024 x 768 design too).
    const eng::Size win = eng::Director::instance().getWinSize();
    if (eng::LayerColor* dim =
            eng::LayerColor::create(eng::Color4B{43, 35, 64, 255}, 3 * win.width, 3 * win.height)) {
        dim->setPosition(-win.width, -win.height);
        dim->setOpacity(0);
        dim->setVisible(false);
        parent->addChild(dim, 1, battletag::kPauseDim);
    }
    // The panel's title, on its top edge.
    const eng::Size panel = sys_bg->getContentSize();
    if (BannerText* title = BannerText::create(Game::getStringFromRes("paused"), 44, eng::Color3B::white(),
                                               eng::Size(360, 60))) {
        title->setPosition(panel.width / 2, panel.height - 6);
        sys_bg->addChild(title, 1, kPauseTitleTag);
    }
}

void GameLayer::dimField(bool dimmed) {
    eng::Node* parent = sys_bg ? sys_bg->getParent() : nullptr;
    eng::Node* dim = parent ? parent->getChildByTag(battletag::kPauseDim) : nullptr;
    if (!dim)
        return;
    dim->stopAllActions();
    if (dimmed) {
        dim->setVisible(true);
        dim->runAction(eng::FadeTo::create(0.3f, kPauseDimOpacity));
    } else {
        dim->setOpacity(0);
        dim->setVisible(false);
    }
}

void GameLayer::freezeBattlefield(bool frozen) {
    // The map holds every unit, shot and effect: the clock alone stops the battle's rules, but shots fly
    // and animations play as actions.
    if (main)
        setTreePaused(main, frozen);
}

void GameLayer::onEnter() {
    eng::Layer::onEnter();
    // Back from a screen pushed over the pause panel: entering resumed every node, the panel is still open.
    if (state_.inSys)
        freezeBattlefield(true);
}

// The panel rests at the centre of what is visible (the middle of a 640-high screen, of a 768-high one,
// or of the band a wide phone shows) and goes back to where the scene file parked it above the screen.
void GameLayer::pressSys(eng::Ref*) {
    input_.pressPause();
}

float GameLayer::hudRowFoot() const {
    const eng::Rect screen = eng::visibleRect();
    float foot = hud_.foot(screen.maxY());
    if (btn_speed && btn_speed->isVisible() && btn_speed->getParent()) {
        const eng::Rect button =
            btn_speed->getParent()->nodeToWorldTransform().applyToRect(btn_speed->boundingBox());
        foot = std::min(foot, button.minY());
    }
    return foot;
}

// Where the panel rests: the middle of what is visible, unless its title or the wave plan beside it would
// then lie over the HUD's top row (the short band of a 19.5:9 or wider phone); then the middle of the band
// under that row, shrunk to fit it. Its scale is set here; it keeps it while parked off screen.
eng::Vec2 GameLayer::pausePanelRest() {
    const eng::Rect screen = eng::visibleRect();
    eng::Node* parent = sys_bg->getParent();
    // What the panel shows, in its own points from its position: its picture, its title on the top edge
    // and the wave plan beside it.
    const eng::Size size = sys_bg->getContentSize();
    const eng::Vec2 anchor = sys_bg->getAnchorPoint();
    float low = 0, high = size.height;
    auto take = [&](const eng::Node* node) {
        if (!node || !node->isVisible() || !node->getParent())
            return;
        const eng::Rect world = node->getParent()->nodeToWorldTransform().applyToRect(node->boundingBox());
        const float bottom = sys_bg->convertToNodeSpace(eng::Vec2(world.minX(), world.minY())).y;
        const float top = sys_bg->convertToNodeSpace(eng::Vec2(world.minX(), world.maxY())).y;
        low = std::min(low, bottom);
        high = std::max(high, top);
    };
    take(sys_bg->getChildByTag(kPauseTitleTag));
    if (const WavePlanPanel* plan = WavePlanPanel::current())
        take(plan->plate());
    low -= anchor.y * size.height;
    high -= anchor.y * size.height;
    constexpr float kMargin = 0; // the title's box already has room around its letters
    const float top = parent->convertToNodeSpace(eng::Vec2(screen.midX(), hudRowFoot() - kMargin)).y;
    const float bottom = parent->convertToNodeSpace(eng::Vec2(screen.midX(), screen.minY() + kMargin)).y;
    const float middle = parent->convertToNodeSpace(eng::Vec2(screen.midX(), screen.midY())).y;
    const rules::BandFit fit = rules::fitInBand(low, high, middle, bottom, top);
    sys_bg->setScale(fit.scale);
    return {sysParked_.x, fit.y};
}

bool GameLayer::pauseBattle() {
    if (!applyToWorld(BattleCommand::pause()))
        return false;
    freezeBattlefield(true);
    dimField(true);
    const eng::Vec2 rest = pausePanelRest();
    sys_bg->stopAllActions();
    sys_bg->runAction(eng::EaseBounceOut::create(eng::MoveTo::create(0.5f, rest)));
    // A paused game is often left for good: the battle is kept as it stands (paused, so it resumes so).
    battlesnapshot::write(*this, "the pause panel's opening");
    return true;
}

bool GameLayer::resumeBattle() {
    if (!applyToWorld(BattleCommand::resume()))
        return false;
    freezeBattlefield(false);
    dimField(false);
    sys_bg->stopAllActions();
    sys_bg->runAction(eng::EaseBackOut::create(eng::MoveTo::create(0.5f, sysParked_)));
    return true;
}

bool GameLayer::leaveBattle() {
    applyToWorld(BattleCommand::leave());
    // The outcome is decided and saved: the exit dialog pushed now would race the end of the battle's own
    // scene change, so leaving goes where the end goes.
    if (state_.isInGameEnd)
        afterGameEnd();
    else
        Game::shareGame()->runWithSceneId(SceneId::ExitBattle, SceneSwitch::Push);
    return true;
}

void GameLayer::pressSysItem(eng::Ref* sender) {
    input_.pressPanelItem(sender);
}

void GameLayer::keyBackClicked() {
    input_.pressPause();
}
