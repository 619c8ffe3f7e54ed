// GameLayer: the counters of the head-up display, drawn by the view (battle/view/BattleHud) from the
// battle's numbers: the coins, the waves, and the lives on the icon at the exit and beside the coins.
#include "battle/GameLayer.h"
#include "battle/view/BattleTags.h"
#include "engine/log.h"
#include "state/GameValue.h"

HudNumbers GameLayer::hudNumbers() const {
    const GameValue* value = GameValue::shareGameValue();
    return HudNumbers{value->money, value->life, state_.cur_bo, state_.need_bo};
}

void GameLayer::placeHud() {
    hud_.attach(sp_money.get(), sp_bo.get(), sp_life, this);
    hud_.place(hudNumbers());
}

void GameLayer::doValue(bool pulse, int tag) {
    switch (tag) {
    case battletag::kMoneyLabel:
        hud_.show(BattleHud::Counter::Money, hudNumbers(), pulse);
        break;
    case battletag::kWaveLabel:
        hud_.show(BattleHud::Counter::Waves, hudNumbers(), pulse);
        break;
    case battletag::kLivesLabel:
        hud_.show(BattleHud::Counter::Lives, hudNumbers(), pulse);
        break;
    default:
        eng::log("GameLayer: the HUD has no counter of tag %d", tag);
        break;
    }
}

bool GameLayer::touchOnHud(eng::Vec2 screenPoint) const {
    return hud_.covers(screenPoint);
}
