// TowerUndo: the kept action and what it needs to be taken back, watched at every step.
#include "battle/TowerUndo.h"

#include <algorithm>

#include "battle/BattleTags.h"
#include "battle/GameLayer.h"
#include "battle/model/BattleStep.h"
#include "battle/model/BattleUnits.h"
#include "core/StateDump.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "state/GameValue.h"

namespace {
// Set by setUp and cleared by the destructor; while it is null, built, upgraded and sold return
// without keeping anything.
TowerUndo* g_current = nullptr;
// Under the right end of the coins' pill, in the HUD's top bar.
const eng::Vec2 kUnderCoins(214, -98);

const char* actionName(TowerUndo::Action a) {
    switch (a) {
    case TowerUndo::Action::Build:
        return "build";
    case TowerUndo::Action::Upgrade:
        return "upgrade";
    case TowerUndo::Action::Sale:
        return "sale";
    default:
        return "none";
    }
}

eng::Rect worldBox(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return node->nodeToWorldTransform().applyToRect(eng::Rect(0, 0, size.width, size.height));
}

// Whether two boxes come within a few points of each other.
bool near(const eng::Rect& a, const eng::Rect& b) {
    // A box ending at x = 100 is near one starting at 103 (103 < 104) but not one starting at 104;
    // the boxes must also come this close in y.
    constexpr float kGap = 4;
    return a.minX() < b.maxX() + kGap && b.minX() < a.maxX() + kGap && a.minY() < b.maxY() + kGap &&
           b.minY() < a.maxY() + kGap;
}

// Whether a shown item of `menu` comes near `box`. `grown`: as the item stands at its full size (the
// tower menu's buttons grow in from a tenth).
bool menuNear(const eng::Node* menu, const eng::Rect& box, bool grown) {
    if (!menu || !menu->isVisible())
        return false;
    for (const eng::Node* item : menu->getChildren()) {
        if (!item->isVisible())
            continue;
        eng::Rect own = worldBox(item);
        // The box is built from the item's content size, leaving out its current scale. The
        // position marks the anchor, so an item 80 wide with anchor 0.5 at x = 200 spans 160 to
        // 240.
        if (grown) {
            const eng::Size size = item->getContentSize();
            const eng::Vec2 centre = menu->convertToWorldSpace(item->getPosition());
            const eng::Vec2 anchor = item->getAnchorPoint();
            own = eng::Rect(centre.x - size.width * anchor.x, centre.y - size.height * anchor.y, size.width,
                            size.height);
        }
        if (near(own, box))
            return true;
    }
    return false;
}

size_t indexOf(const std::vector<BattleUnit>& units, int id) {
    for (size_t i = 0; i < units.size(); ++i)
        if (units[i].mId == id)
            return i;
    // The list's size stands for "not found"; callers compare with it before erasing.
    return units.size();
}
} // namespace

void TowerUndo::attach(GameLayer* battle) {
    if (!battle || !battle->sp_money || !battle->sp_money->getParent())
        return;
    TowerUndo* undo = eng::createNode<TowerUndo>();
    if (undo->setUp(battle))
        battle->addChild(undo);
}

TowerUndo* TowerUndo::current() {
    return g_current;
}

TowerUndo::~TowerUndo() {
    // The button hangs in a menu that is the battle's child, not this node's, so it can outlive
    // this object; without its target cleared, a later press would call into a destroyed undo.
    if (button_)
        button_->setTarget(nullptr, nullptr);
    // Another undo may have become current before this one is destroyed; its pointer and dump
    // section must then stay.
    if (g_current == this) {
        g_current = nullptr;
        StateDump::setSection("undo", nullptr);
    }
}

bool TowerUndo::setUp(GameLayer* battle) {
    battle_ = battle;
    button_ = eng::MenuItemImage::createWithFrames("hud_undo.png", "hud_undo_s.png", "", this,
                                                   eng::handler(&TowerUndo::pressUndo));
    if (!button_)
        return false;
    button_->setHandlerName("press_undo");
    button_->setVisible(false);
    menu_ = eng::Menu::create();
    menu_->setPosition(eng::Vec2());
    menu_->addChild(button_.get());
    eng::Node* hud = battle->sp_money->getParent();
    // The offset is in the coordinates of the coin label's parent, while the menu sits at the
    // battle's origin, so the point goes through world space into the battle's.
    button_->setPosition(battle->convertToNodeSpace(hud->convertToWorldSpace(kUnderCoins)));
    battle->addChild(menu_.get());
    g_current = this;
    StateDump::setSection("undo", [] {
        TowerUndo* now = TowerUndo::current();
        return now ? now->dumpState() : Json::Value();
    });
    schedule(&TowerUndo::watch);
    return true;
}

void TowerUndo::built(const BattleUnit& tower, int paid) {
    if (!g_current)
        return;
    g_current->startIdBefore_ = tower.mId;
    g_current->index_ = indexOf(g_current->battle_->world().units, tower.mId);
    g_current->keep(Action::Build, tower.mId, paid);
}

void TowerUndo::upgraded(const BattleUnit& before, int paid) {
    if (!g_current)
        return;
    g_current->before_ = {before.level, before.attack, before.range, before.price};
    g_current->keep(Action::Upgrade, before.mId, paid);
}

void TowerUndo::sold(const BattleUnit& tower, size_t index, int received) {
    if (!g_current)
        return;
    g_current->before_ = {tower.level, tower.attack, tower.range, tower.price};
    g_current->index_ = index;
    g_current->sold_ = tower; // kept past its removal
    g_current->waveAtSale_ = g_current->battle_->state().cur_bo;
    g_current->waveSpawningAtSale_ = g_current->battle_->state().cur_bo_m > 0;
    g_current->keep(Action::Sale, tower.mId, received);
}

// Callers fill in the action's own fields (figures, index, wave) first, because the watch(0) at
// the end already judges the new action by them. A tower upgraded in mid-attack is thus marked as
// attacking at once, and the end of that cycle ends the undo.
void TowerUndo::keep(Action action, int towerId, int coins) {
    action_ = action;
    towerId_ = towerId;
    coins_ = coins;
    tickDone_ = battle_->ticks();
    attacking_ = false;
    watch(0);
}

bool TowerUndo::available() const {
    if (action_ == Action::None || towerId_ < 0 || battle_->state().inSys || battle_->state().isInGameEnd)
        return false;
    // An action done at tick 100 can be taken back up to tick 159 and no longer at tick 160.
    if (battle_->ticks() - tickDone_ >= kWindowTicks)
        return false;
    if (action_ == Action::Sale) {
        // Until the next wave starts: a later wave's first enemy, or this one's when sold in its pause.
        const bool nextStarted =
            battle_->state().cur_bo_m > 0 && (battle_->state().cur_bo > waveAtSale_ || !waveSpawningAtSale_);
        // The sale's coins must be paid back, so spending below that sum ends the offer; watch
        // then forgets the sale, and earning the coins again does not bring it back.
        return !nextStarted && GameValue::shareGameValue()->money >= coins_;
    }
    return true;
}

void TowerUndo::watch(float) {
    const BattleUnit* tower = action_ == Action::Sale ? nullptr : battle_->unitById(towerId_);
    if (action_ != Action::None && tower) {
        // A tower fires at the end of its attack cycle, when it goes back to standing.
        if (tower->state == 1)
            attacking_ = true;
        else if (attacking_)
            forget("the tower has fired");
    }
    // While inSys is set, available() is false too, but the action is kept, so the button can
    // return afterwards; only the other reasons drop it for good.
    if (action_ != Action::None && !available() && !battle_->state().inSys)
        forget("its time is over");
    button_->setVisible(available() && !stepsAside());
}

bool TowerUndo::stepsAside() const {
    const eng::Rect box = worldBox(button_.get());
    const bool towerMenu = battle_->layer_sheng && battle_->layer_sheng->isVisible();
    // The strip comes down from above the screen across the top bar and goes back up the same way.
    if (battle_->state().isInLan && !towerMenu)
        return true;
    if (battle_->sp_lan && battle_->sp_lan->isVisible() && menuNear(battle_->menu_lan.get(), box, false))
        return true;
    return towerMenu && menuNear(battle_->layer_sheng.get(), box, true);
}

// Only the pointer is stored, and undo and dumpState read it later, so pass string literals or
// text that lives as long.
void TowerUndo::forget(const char* why) {
    if (action_ == Action::None)
        return;
    lastRefusal_ = why;
    action_ = Action::None;
    towerId_ = -1;
    if (button_)
        button_->setVisible(false);
}

bool TowerUndo::undo() {
    if (!available()) {
        eng::log("GameLayer: nothing to undo (%s)", action_ == Action::None ? lastRefusal_ : "not now");
        return false;
    }
    GameValue* value = GameValue::shareGameValue();
    std::vector<BattleUnit>& units = battle_->world().units;
    const int id = towerId_;
    // A menu open on this very tower is closed first, since the tower is about to vanish or change
    // its figures.
    if (battle_->state().cur_sel_monId == id)
        battle_->towerMenuDone();
    switch (action_) {
    case Action::Build:
        battle_->dropView(id);
        if (const size_t i = indexOf(units, id); i < units.size())
            units.erase(units.begin() + static_cast<std::ptrdiff_t>(i));
        value->addMoney(coins_);
        // Undoing tower 12 sets the counter from 13 back to 12. If it has already moved on to 14,
        // it stays there, so number 13 is not given out twice.
        if (battle_->state().start_mId == startIdBefore_ + 1)
            battle_->state().start_mId = startIdBefore_; // no unit numbered since
        break;
    case Action::Upgrade:
        if (BattleUnit* t = battle_->unitById(id)) {
            // levelUp comes first and the kept figures are written over its result, so attack,
            // range and price end at their exact old values whatever levelUp does to them.
            battlemodel::levelUp(*t, before_.level, battle_->setup().body(t->kind, before_.level));
            t->attack = before_.attack;
            t->range = before_.range;
            t->price = before_.price;
            battle_->showLevel(*t);
        }
        value->addMoney(coins_);
        break;
    case Action::Sale: {
        BattleUnit back = sold_;
        battlemodel::startCycle(back, 0);
        // The old index is capped at the list's present size: with index 5 and only 3 units left,
        // the tower goes to the end instead of past it.
        units.insert(units.begin() + static_cast<std::ptrdiff_t>(std::min(index_, units.size())), back);
        battle_->showUnit(back);
        value->addMoney(-coins_);
        break;
    }
    case Action::None:
        break;
    }
    // Logged before forget, which resets action_ and would make the name read "none".
    eng::log("GameLayer: %s of tower %d undone, %d coins", actionName(action_), id, value->money);
    ++undone_;
    battle_->doValue(true, battletag::kMoneyLabel);
    forget("undone");
    return true;
}

void TowerUndo::pressUndo(eng::Ref*) {
    battle_->apply(BattleCommand::undo()); // through the battle's one door, as every request
}

Json::Value TowerUndo::dumpState() const {
    Json::Value v(Json::objectValue);
    v["available"] = available();
    v["action"] = actionName(action_);
    // 20 ticks after the action this gives 60 - 20 = 40.
    v["ticksLeft"] = available() ? static_cast<int>(kWindowTicks - (battle_->ticks() - tickDone_)) : 0;
    v["coins"] = action_ == Action::None ? 0 : coins_;
    v["towerId"] = towerId_;
    v["undone"] = undone_;
    v["lastRefusal"] = lastRefusal_;
    return v;
}
