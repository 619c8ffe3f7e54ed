// GameLayer: an enemy's step along the stage's path, its life bar, and its escape at the base.
#include "battle/BattleGlobals.h"
#include "battle/BattleRules.h"
#include "battle/BattleTags.h"
#include "battle/GameLayer.h"
#include "battle/Monster.h"
#include "core/GameSounds.h"
#include "engine/slider.h"
#include "state/GameValue.h"

bool GameLayer::setMove(Monster* m) {
    if (m->isTower)
        return false;
    GameValue* value = GameValue::shareGameValue();
    int stage = value->curStage;
    eng::Node* body = m->body;

    eng::Vec2 p = rules::stepAlong(m->dir, body->getPosition(), m->speed);
    // Past the path's last waypoint (a picture drawn wider than its path, for a wide screen) the enemy walks
    // on the way it goes until it leaves the picture: the table's filler entries are never targets.
    const int last = rules::lastWaypoint(stage);
    if (m->pathIndex < last) {
        eng::Vec2 target = rules::waypointCentre(stage, m->pathIndex + 1);
        if (rules::passedWaypoint(m->dir, p, target)) {
            // The overshoot is dropped: the enemy stands exactly on the waypoint.
            p = target;
            m->pathIndex += 1;
            if (m->pathIndex < last)
                m->dir = rules::directionTowards(rules::waypointCentre(stage, m->pathIndex + 1), p, m->dir);
        }
    }
    body->setPosition(p);

    if (m->hurtFrames > 0) {
        if (auto* bar = dynamic_cast<eng::Slider*>(layer_lifebar->getChildByTag(m->mId))) {
            bar->setPosition(p + eng::Vec2(0, body->getContentSize().height + 20));
            bar->setVisible(true);
            bar->setValue(static_cast<float>(m->hp));
            if (m->hurtFrames == 1)
                bar->setVisible(false);
        }
        m->hurtFrames -= 1;
    }

    if (rules::reachedBase(p.x, main->getContentSize().width, body->getContentSize().width)) {
        // Two escapes in one tick can meet one life left: the count stops at 0 (the digit strip has no
        // minus, and defeat is decided at 0).
        if (value->life > 0)
            value->life -= 1;
        doValue(true, battletag::kLivesLabel);
        GameSounds::play(GameSounds::kEscape);
        removeMonster(m);
        return true;
    }
    return false;
}
