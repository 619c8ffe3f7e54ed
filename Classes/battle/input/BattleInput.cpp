// The battle's input: touches and buttons turned into commands, popups and pans.
#include "battle/input/BattleInput.h"

#include "core/SceneIds.h"
#include "engine/log.h"
#include "engine/node.h"

namespace {
// The battle's buttons tell what they are by their tags: a build icon its tower kind, a pause panel item
// its place in the panel.
std::optional<int> tagOf(eng::Ref* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node)
        return std::nullopt;
    return node->getTag();
}

// The pause panel's items, by tag.
constexpr int kResumeItem = 0, kLeaveItem = 1, kSoundItem = 2, kHelpItem = 3;
} // namespace

bool BattleInput::isDrag(eng::Vec2 start, eng::Vec2 end) {
    return static_cast<int>(start.distance(end)) > 10;
}

bool BattleInput::touchBegan(eng::Vec2 at) {
    // A touch that starts on the HUD's bars is the HUD's: it neither pans nor chooses the cell beneath.
    if (screen_.touchOnHud(at))
        return false;
    state_.haseMoved = false;
    return true;
}

void BattleInput::touchMoved(eng::Vec2 delta) {
    if (fieldFrozen())
        return;
    screen_.panMap(delta);
}

void BattleInput::touchEnded(eng::Vec2 start, eng::Vec2 end) {
    if (state_.teach_state == 2) {
        state_.teach_state = -1;
        screen_.hideHint();
    }
    if (fieldFrozen())
        return;
    if (isDrag(start, end))
        state_.haseMoved = true;
    if (!state_.haseMoved)
        tap(end);
}

void BattleInput::tap(eng::Vec2 at) {
    const std::optional<TouchedCell> cell = screen_.cellAt(at);
    if (!cell)
        return;
    if (state_.isInLan) {
        state_.isInLan = false;
        screen_.closePopups();
        return;
    }
    if (screen_.isBlockedTile(cell->tile.col, cell->tile.row))
        return;
    state_.isInLan = true;
    if (const int tower = screen_.towerAt(cell->onMap); tower >= 0) {
        screen_.openTowerMenu(tower, cell->onMap);
        return;
    }
    chosen_ = cell->tile;
    screen_.openBuildStrip(*cell);
    if (state_.teach_state == 0) {
        state_.teach_state = 1;
        screen_.hideHint();
    }
}

void BattleInput::pressBuildIcon(eng::Ref* icon) {
    if (fieldFrozen())
        return;
    // The strip's icons stay enabled while it slides away: a press then would build a second tower on
    // the same cell, so only an open strip builds.
    if (!state_.isInLan) {
        eng::log("GameLayer: a build icon pressed while the build strip is closed is ignored");
        return;
    }
    const std::optional<int> kind = tagOf(icon);
    if (!kind || !chosen_)
        return;
    // The path table counts rows from the bottom, the tile map from the top.
    screen_.apply(BattleCommand::build(*kind, chosen_->col, 9 - chosen_->row));
}

void BattleInput::pressSell() {
    if (screen_.apply(BattleCommand::sell(state_.cur_sel_monId)))
        screen_.towerMenuDone();
}

void BattleInput::pressUpgrade() {
    if (screen_.apply(BattleCommand::upgrade(state_.cur_sel_monId)))
        screen_.towerMenuDone();
}

void BattleInput::pressShop() {
    if (fieldFrozen())
        return;
    screen_.pushScreen(SceneId::Shop);
}

void BattleInput::pressPause() {
    screen_.apply(BattleCommand::pause());
}

void BattleInput::pressPanelItem(eng::Ref* item) {
    const std::optional<int> tag = tagOf(item);
    if (!tag)
        return;
    if (state_.isInGameEnd && (*tag == kSoundItem || *tag == kHelpItem)) {
        // The outcome is decided and saved: a screen pushed now would race the end of the battle's own
        // scene change; these items wait for it.
        eng::log("GameLayer: the battle is ending; pause item %d is ignored", *tag);
        return;
    }
    switch (*tag) {
    case kResumeItem:
        screen_.apply(BattleCommand::resume());
        break;
    case kLeaveItem:
        screen_.apply(BattleCommand::leave());
        break;
    case kSoundItem:
        screen_.pushScreen(SceneId::SoundSettings);
        break;
    case kHelpItem:
        screen_.pushScreen(SceneId::Help);
        break;
    default:
        break;
    }
}

void BattleInput::pressSpeed(int speedNow, int maxSpeed) {
    screen_.apply(BattleCommand::setSpeed(speedNow % maxSpeed + 1));
}

void BattleInput::speedAsked(int speed) {
    screen_.apply(BattleCommand::setSpeed(speed));
}
