// Units: the rule record set up by the model, and its body (loaded per level) following it.
#include "battle/view/Monster.h"

#include <map>
#include <utility>

#include "battle/model/BattleTables.h"
#include "battle/model/ContentFiles.h"
#include "battle/view/BattleScenes.h"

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
}

namespace {
eng::Vec2 vec(BattlePoint p) {
    return {p.x, p.y};
}

struct KnownBody {
    BodyFacts facts;
    BattlePoint anchor;
};

std::map<std::pair<int, int>, KnownBody>& knownBodies() {
    static std::map<std::pair<int, int>, KnownBody> known;
    return known;
}

// What the rules take from a body of a kind and level, read from the first body of it that is loaded.
const BodyFacts& bodyFacts(int kind, int level, eng::Node* body, eng::AnimationManager* manager, bool tower) {
    auto& known = knownBodies();
    const auto key = std::make_pair(kind, level);
    auto it = known.find(key);
    if (it != known.end())
        return it->second.facts;
    KnownBody k;
    const eng::Size size = body->getContentSize();
    k.facts.size = {size.width, size.height};
    if (manager) {
        k.facts.standLength = manager->getSequenceDuration(tower ? "stand" : "run");
        if (tower)
            k.facts.attackLength = manager->getSequenceDuration("attack");
    }
    // Towers stand on their centre; an enemy on its file's anchor.
    const eng::Vec2 anchor = tower ? eng::Vec2(0.5f, 0.5f) : body->getAnchorPoint();
    k.anchor = {anchor.x, anchor.y};
    return known.emplace(key, k).first->second.facts;
}
} // namespace

Monster::Body Monster::bodyOf(int kind, int level) {
    const bool tower = kind < kTowerKinds;
    const auto key = std::make_pair(kind, level);
    if (knownBodies().find(key) == knownBodies().end()) {
        eng::RefPtr<eng::Node> root(readBattleScene(rules::bodyFile(kind, level)));
        if (!root)
            root = eng::Sprite::create();
        bodyFacts(kind, level, root.get(), animationOf(root.get()), tower);
    }
    const KnownBody& k = knownBodies().at(key);
    return {k.facts, k.anchor};
}

void Monster::show(const BattleUnit& unit) {
    mId = unit.mId;
    eng::Node* root = readBattleScene(rules::bodyFile(unit.kind, unit.level));
    if (!root) {
        // A missing body leaves an empty sprite in its place so the battle goes on (the reader logged).
        root = eng::Sprite::create();
    }
    body = root;
    animManager = animationOf(root);
    bodyFacts(unit.kind, unit.level, root, animManager.get(), unit.isTower);
    if (unit.isTower)
        body->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    body->reserveChildren(body->getChildrenCount() + 2); // the shadow, and an enemy's slow-down marker
    if (eng::Sprite* shadow = eng::Sprite::createWithSpriteFrameName("yingzi.png")) {
        eng::Size size = body->getContentSize();
        shadow->setPosition(size.width / 2, size.height / 2 - 12);
        body->addChild(shadow, -1);
    }
    showCycle(unit);
    follow(unit);
}

void Monster::showCycle(const BattleUnit& unit) {
    if (animManager)
        animManager->runAnimationsForSequenceNamed(unit.state == 1 ? "attack"
                                                   : unit.isTower  ? "stand"
                                                                   : "run");
}

void Monster::follow(const BattleUnit& unit) {
    if (body)
        body->setPosition(vec(unit.pos));
}
