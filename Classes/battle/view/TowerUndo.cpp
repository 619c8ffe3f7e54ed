// TowerUndo: the undo's button, shown while the world's undo may be taken back and no popup lies over it,
// and the dump's "undo" section.
#include "battle/view/TowerUndo.h"

#include <algorithm>

#include "battle/model/BattleCommand.h"
#include "battle/model/BattleState.h"
#include "battle/model/BattleStep.h"
#include "battle/model/BattleWorld.h"
#include "battle/view/BattlePlateHost.h"
#include "battle/view/BattleTags.h"
#include "core/StateDump.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "state/GameValue.h"

namespace {
TowerUndo* g_current = nullptr;
// Under the right end of the coins' pill, in the HUD's top bar.
const eng::Vec2 kUnderCoins(214, -98);
} // namespace

const char* TowerUndo::actionName(UndoAction a) {
    switch (a) {
    case UndoAction::Build:
        return "build";
    case UndoAction::Upgrade:
        return "upgrade";
    case UndoAction::Sale:
        return "sale";
    default:
        return "none";
    }
}

const char* TowerUndo::endName(UndoEnd e) {
    switch (e) {
    case UndoEnd::Fired:
        return "the tower has fired";
    case UndoEnd::TimeOver:
        return "its time is over";
    case UndoEnd::Undone:
        return "undone";
    default:
        return "";
    }
}

namespace {
eng::Rect worldBox(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return node->nodeToWorldTransform().applyToRect(eng::Rect(0, 0, size.width, size.height));
}

// Whether two boxes come within a few points of each other.
bool near(const eng::Rect& a, const eng::Rect& b) {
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

} // namespace

void TowerUndo::attach(BattlePlateHost* battle) {
    if (!battle || !battle->coinIcon() || !battle->coinIcon()->getParent())
        return;
    TowerUndo* undo = eng::createNode<TowerUndo>();
    if (undo->setUp(battle))
        battle->screenNode()->addChild(undo);
}

TowerUndo* TowerUndo::current() {
    return g_current;
}

TowerUndo::~TowerUndo() {
    if (button_)
        button_->setTarget(nullptr, nullptr);
    if (g_current == this) {
        g_current = nullptr;
        StateDump::setSection("undo", nullptr);
    }
}

bool TowerUndo::setUp(BattlePlateHost* battle) {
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
    eng::Node* hud = battle->coinIcon()->getParent();
    button_->setPosition(battle->screenNode()->convertToNodeSpace(hud->convertToWorldSpace(kUnderCoins)));
    battle->screenNode()->addChild(menu_.get());
    g_current = this;
    StateDump::setSection("undo", [] {
        TowerUndo* now = TowerUndo::current();
        return now ? now->dumpState() : Json::Value();
    });
    schedule(&TowerUndo::watch);
    return true;
}

bool TowerUndo::available() const {
    return battlemodel::undoAvailable(battle_->world());
}

void TowerUndo::watch(float) {
    button_->setVisible(available() && !stepsAside());
}

bool TowerUndo::stepsAside() const {
    const eng::Rect box = worldBox(button_.get());
    const bool towerMenu = battle_->towerMenu() && battle_->towerMenu()->isVisible();
    // The strip comes down from above the screen across the top bar and goes back up the same way.
    if (battle_->state().isInLan && !towerMenu)
        return true;
    if (battle_->buildStrip() && battle_->buildStrip()->isVisible() &&
        menuNear(battle_->buildIcons(), box, false))
        return true;
    return towerMenu && menuNear(battle_->towerMenu(), box, true);
}

bool TowerUndo::undo() {
    return battle_->apply(BattleCommand::undo());
}

void TowerUndo::pressUndo(eng::Ref*) {
    battle_->apply(BattleCommand::undo()); // through the battle's one door, as every request
}

Json::Value TowerUndo::dumpState() const {
    Json::Value v(Json::objectValue);
    const BattleUndo& u = battle_->world().undo;
    v["available"] = available();
    v["action"] = actionName(u.action);
    v["ticksLeft"] = available() ? static_cast<int>(kWindowTicks - (battle_->state().tick - u.tickDone)) : 0;
    v["coins"] = u.action == UndoAction::None ? 0 : u.coins;
    v["towerId"] = u.towerId;
    v["undone"] = u.undone;
    v["lastRefusal"] = endName(u.ended);
    return v;
}
