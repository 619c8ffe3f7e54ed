// GameLayer: the battle's part of the state dump (the state by name, the picture, the world's units and
// shots).
#include <json/value.h>

#include "battle/BattleStateDump.h"
#include "battle/GameLayer.h"
#include "core/JsonFields.h"

namespace {
Json::Value unitJson(const BattleUnit& m) {
    Json::Value u(Json::objectValue);
    u["mId"] = m.mId;
    u["kind"] = m.kind;
    u["isTower"] = m.isTower;
    u["level"] = m.level;
    u["hp"] = m.hp;
    u["maxHp"] = m.maxHp;
    u["attack"] = m.attack;
    u["range"] = m.range;
    u["x"] = m.pos.x;
    u["y"] = m.pos.y;
    u["width"] = m.size.width;
    u["height"] = m.size.height;
    u["pathIndex"] = m.pathIndex;
    u["dir"] = m.dir;
    u["speed"] = m.speed;
    u["slowFrames"] = m.slowFrames;
    u["state"] = m.state;
    u["targetId"] = m.targetId;
    return u;
}

Json::Value bulletJson(const BattleShot& b) {
    Json::Value out(Json::objectValue);
    out["type"] = b.type;
    out["x"] = b.position.x;
    out["y"] = b.position.y;
    out["isOver"] = b.isOver;
    out["damage"] = b.damage;
    return out;
}
} // namespace

Json::Value GameLayer::dumpState() const {
    Json::Value out(Json::objectValue);
    out["tick"] = static_cast<Json::Int64>(state_.tick);
    writeBattleState(state_, out);
    if (main) {
        // The picture hangs from its top-left corner, which is its position.
        out["mainPos"] = toJson(main->getPosition());
        out["mainSize"] = toJson(main->getContentSize());
    }
    // The popups and panels a script looks for before it taps.
    auto shown = [](const eng::Node* node) {
        Json::Value out(Json::objectValue);
        out["visible"] = node && node->isVisible();
        out["pos"] = toJson(node ? node->getPosition() : eng::Vec2());
        return out;
    };
    out["sp_lan"] = shown(sp_lan);
    out["layer_sheng"] = shown(layer_sheng);
    out["sys_bg"] = shown(sys_bg);
    out["sp_teach"] = shown(sp_teach);
    Json::Value units(Json::arrayValue);
    for (const BattleUnit& m : world_.units)
        units.append(unitJson(m));
    out["units"] = units;
    Json::Value bullets(Json::arrayValue);
    for (const BattleShot& b : world_.shots)
        bullets.append(bulletJson(b));
    out["bullets"] = bullets;
    return out;
}
