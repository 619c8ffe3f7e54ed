// Units: set-up from the unit tables, body loading and the animation-driven state.
#include "battle/Monster.h"

#include "battle/BattleRules.h"
#include "battle/BattleScenes.h"
#include "battle/model/BattleTables.h"
#include "engine/log.h"

namespace {
int g_live = 0;
}

Monster* Monster::create() {
    return eng::createNode<Monster>();
}

int Monster::liveCount() {
    return g_live;
}

Monster::Monster() {
    ++g_live;
}

Monster::~Monster() {
    --g_live;
    // The body may outlive its unit for a moment (autorelease); it must not call back into a dead one.
    if (animManager)
        animManager->setAnimationCompletedCallback(nullptr, eng::VoidHandler(nullptr));
}

// The table values go in before resetValue, which adds to attack and range, and the position comes
// last because resetValue makes the body. An unknown kind becomes 0 for a tower, kTowerKinds
// otherwise.
void Monster::initValue(int id, int k, bool tower, eng::Vec2 position) {
    if (k < 0 || k >= kUnitKinds) {
        eng::log("Monster: unit kind %d does not exist, using %d", k, tower ? 0 : kTowerKinds);
        k = tower ? 0 : kTowerKinds;
    }
    kind = k;
    hp = maxHp = lifeValue[k];
    isAlive = true;
    attack = attackValue[k];
    price = tower ? needMoney[k] : 0;
    range = tower ? att_range[k] : 0;
    isTower = tower;
    speed = speedValue[k];
    state = 0;
    dir = 1;
    pathIndex = 0;
    targetId = -1;
    mId = id;
    level = 1;
    hurtFrames = 0;
    actionDone = false;
    slowFrames = 0;
    if (isTower)
        bulletType = kind;
    resetValue(level);
    body->setPosition(position);
}

// Every call adds to the current attack and range, the one from initValue included: a tower with
// 100 in att_range starts at 130 and has 160 after the next call. The new body is not positioned
// here.
void Monster::resetValue(int newLevel) {
    level = newLevel;
    std::string file = rules::bodyFile(kind, level);
    eng::Node* root = readBattleScene(file);
    if (!root) {
        // A missing body leaves an empty sprite in its place so the battle goes on (the reader logged).
        root = eng::Sprite::create();
    }
    // Unhooked before the manager is replaced, or the old body's sequence could still end in
    // afterAction and set actionDone for the new one.
    if (animManager)
        animManager->setAnimationCompletedCallback(nullptr, eng::VoidHandler(nullptr));
    body = root;
    animManager = animationOf(root);
    attack += 5;
    range += 30;
    if (isTower)
        body->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    if (eng::Sprite* shadow = eng::Sprite::createWithSpriteFrameName("yingzi.png")) {
        eng::Size size = body->getContentSize();
        shadow->setPosition(size.width / 2, size.height / 2 - 12);
        body->addChild(shadow, -1);
    }
    gotoState(0);
}

// Clears actionDone, which afterAction sets once the sequence completes; without a manager it
// stays false. State 0 also forgets the target.
void Monster::gotoState(int s) {
    state = s;
    actionDone = false;
    const char* sequence = s == 1 ? "attack" : isTower ? "stand" : "run";
    if (s == 0)
        targetId = -1;
    if (!animManager)
        return;
    animManager->runAnimationsForSequenceNamed(sequence);
    animManager->setAnimationCompletedCallback(this, &Monster::afterAction);
}

void Monster::afterAction() {
    actionDone = true;
}

// The change is added, so damage is negative: hp 20 with -25 leaves -5 and returns false. Neither
// hp is clamped nor isAlive changed.
bool Monster::doLife(int delta) {
    hurtFrames = rules::kHurtFrames;
    hp += delta;
    return hp > 0;
}

eng::Rect Monster::getBeHitRect() const {
    eng::Rect box = body->boundingBox();
    return rules::beHitRect(isTower, box, body->getPositionY());
}

eng::Vec2 Monster::getMidPos() const {
    // resetValue anchors a tower's body at its centre, so its position is already the middle.
    if (isTower)
        return body->getPosition();
    return body->getPosition() + eng::Vec2(0, body->getContentSize().height / 2);
}
