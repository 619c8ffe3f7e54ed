// The battle's scene files, written from data: the 21 tower bodies "game/paota1".."game/paota21" ("stand"
// and "attack", which set the firing cadence; kinds 2 and 3 carry their turret as the child tagged 0), the
// 12 enemy bodies ("run"), the area and impact effects, the slow-down marker and the two outcome
// animations. Every sequence completes (none has a "next"): the battle learns from completion that an
// action is over.
#include "game_art.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace cg {
namespace {

const char* const kAtlas = "\"atlases\": [\"game/gameres0.plist\"]";

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", std::round(v * 1000) / 1000 + 0.0);
    std::string s = buf;
    while (s.back() == '0') {
        s.pop_back();
    }
    if (s.back() == '.') {
        s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

std::string q(const std::string& s) {
    return "\"" + s + "\"";
}

struct Key {
    double time;
    std::string value;
    const char* ease = nullptr;
};

std::string track(const std::string& node, const char* property, const std::vector<Key>& keys) {
    std::ostringstream s;
    s << "      {";
    if (!node.empty()) { // no node: the root
        s << "\"node\": " << q(node) << ", ";
    }
    s << "\"property\": " << q(property) << ", \"keys\": [";
    for (size_t i = 0; i < keys.size(); ++i) {
        s << (i ? ", " : "") << "{\"time\": " << num(keys[i].time) << ", \"value\": " << keys[i].value;
        if (keys[i].ease) {
            s << ", \"ease\": " << q(keys[i].ease);
        }
        s << "}";
    }
    s << "]}";
    return s.str();
}

std::string sequence(const char* name, double duration, const std::vector<std::string>& tracks) {
    std::ostringstream s;
    s << "    {\"name\": " << q(name) << ", \"duration\": " << num(duration) << ", \"tracks\": [\n";
    for (size_t i = 0; i < tracks.size(); ++i) {
        s << tracks[i] << (i + 1 < tracks.size() ? ",\n" : "\n");
    }
    s << "    ]}";
    return s.str();
}

std::string document(const std::string& root, const std::vector<std::string>& sequences,
                     const char* autoPlay = nullptr) {
    std::ostringstream s;
    s << "{\n  " << kAtlas << ",\n  \"root\": " << root << ",\n  \"sequences\": [\n";
    for (size_t i = 0; i < sequences.size(); ++i) {
        s << sequences[i] << (i + 1 < sequences.size() ? ",\n" : "\n");
    }
    s << "  ]";
    if (autoPlay) {
        s << ",\n  \"autoPlay\": " << q(autoPlay);
    }
    s << "\n}\n";
    return s.str();
}

std::string v2(double x, double y) {
    return "[" + num(x) + ", " + num(y) + "]";
}

// Tower cadence by kind at level 1 (stand, attack), in seconds: a cheap arrow tower fires often, the
// expensive sunlight tower slowly. Higher levels are a little quicker.
const double kStand[7] = {0.5, 0.6, 0.35, 0.7, 0.5, 0.6, 0.8};
const double kAttack[7] = {0.4, 0.5, 0.3, 0.6, 0.4, 0.5, 0.7};

double quick(double seconds, int level) {
    static const double factor[3] = {1.0, 0.95, 0.9};
    return std::round(seconds * factor[level - 1] * 20) / 20; // whole battle ticks
}

std::string towerBody(int kind, int level) {
    TowerRig rig = towerRig(kind, level);
    bool turret = kind == 2 || kind == 3;
    std::ostringstream root;
    root << "{\"type\": \"Sprite\", \"frame\": " << q(rig.base)
         << ", \"anchor\": [0.5, 0.5], \"children\": [\n"
         << "    {\"type\": \"Sprite\", \"id\": \"top\", \"frame\": " << q(rig.top)
         << ", \"position\": " << v2(rig.topX, rig.topY) << (turret ? ", \"tag\": 0" : "") << "}\n  ]}";
    double st = quick(kStand[kind], level), at = quick(kAttack[kind], level);
    std::string f = q(rig.top), lit = q(rig.topLit);
    std::vector<std::string> stand, attack;
    switch (kind) {
    case 0: // windmill: the rotor turns lazily, then whirls when it throws
        stand.push_back(track("top", "rotation", {{0, "0"}, {st, "-90"}}));
        attack.push_back(track("top", "rotation", {{0, "0", "in"}, {at, "-360"}}));
        attack.push_back(track("top", "scale", {{0, "1"}, {at / 2, "1.12"}, {at, "1"}}));
        break;
    case 1: // flame: flickers, then flares up
        stand.push_back(track("top", "spriteFrame", {{0, f}, {st / 2, lit}, {st, f}}));
        stand.push_back(track("top", "scale", {{0, "[1, 1]"}, {st / 2, "[0.96, 1.06]"}, {st, "[1, 1]"}}));
        attack.push_back(track("top", "spriteFrame", {{0, lit}, {at, f}}));
        attack.push_back(track("top", "scale", {{0, "1", "backOut"}, {at * 0.6, "1.35"}, {at, "1"}}));
        break;
    case 2: // arrow: the crossbow draws back and snaps
        stand.push_back(track("top", "scale", {{0, "1"}, {st, "1"}}));
        attack.push_back(
            track("top", "scale", {{0, "[1, 1]"}, {at * 0.7, "[0.82, 1.12]"}, {at, "[1.1, 0.95]"}}));
        break;
    case 3: // lightning: the orb hums, then charges
        stand.push_back(track("top", "spriteFrame", {{0, f}, {st * 0.5, lit}, {st * 0.6, f}}));
        attack.push_back(track("top", "spriteFrame", {{0, lit}, {at, f}}));
        attack.push_back(track("top", "scale", {{0, "1"}, {at * 0.8, "1.18"}, {at, "1"}}));
        break;
    case 4: // whirlwind: the vortex spins up
        stand.push_back(track("top", "rotation", {{0, "0"}, {st, "-120"}}));
        attack.push_back(track("top", "rotation", {{0, "0", "in"}, {at, "-720"}}));
        attack.push_back(track("top", "scale", {{0, "1"}, {at / 2, "1.2"}, {at, "1"}}));
        break;
    case 5: // snowflake: the crystal turns and glints
        stand.push_back(track("top", "rotation", {{0, "0"}, {st, "60"}}));
        attack.push_back(track("top", "spriteFrame", {{0, lit}, {at, f}}));
        attack.push_back(track("top", "rotation", {{0, "0"}, {at, "120"}}));
        attack.push_back(track("top", "scale", {{0, "1"}, {at * 0.6, "1.25"}, {at, "1"}}));
        break;
    default: { // sunlight: the sun breathes, then blazes
        double ray = 360.0 / (8 + 2 * level);
        stand.push_back(track("top", "rotation", {{0, "0"}, {st, num(ray)}}));
        stand.push_back(track("top", "scale", {{0, "1"}, {st / 2, "1.06"}, {st, "1"}}));
        attack.push_back(track("top", "spriteFrame", {{0, lit}, {at, f}}));
        attack.push_back(track("top", "scale", {{0, "1", "out"}, {at * 0.7, "1.4"}, {at, "1"}}));
        break;
    }
    }
    return document(root.str(), {sequence("stand", st, stand), sequence("attack", at, attack)});
}

std::string enemyBody(int enemy) {
    std::string a = enemyFrame(enemy, 0), b = enemyFrame(enemy, 1);
    std::ostringstream root;
    root << "{\"type\": \"Sprite\", \"frame\": " << q(a) << ", \"anchor\": [0.5, 0]}";
    // Heavier enemies trot a little slower; all of them move 6 px per tick whatever the animation.
    double run = enemy % 2 ? 0.5 : 0.4;
    return document(root.str(),
                    {sequence("run", run, {track("", "spriteFrame", {{0, q(a)}, {run / 2, q(b)}})})});
}

// A one-shot effect: one sprite of the atlas that plays "play" as soon as it is read.
std::string effect(const std::string& frame, double duration, const std::vector<std::string>& tracks) {
    std::string root = "{\"type\": \"Sprite\", \"frame\": " + q(frame) + "}";
    return document(root, {sequence("play", duration, tracks)}, "play");
}

// The outcome banner: a dimmed screen, the banner dropping in, then a pause to read it.
std::string outcome(bool win) {
    std::ostringstream root;
    std::string pic = win ? "game/shengli.png" : "game/shibai.png";
    root << "{\"type\": \"Node\", \"children\": [\n"
         << "    {\"type\": \"LayerColor\", \"id\": \"dim\", \"color\": [43, 35, 64], \"opacity\": 0, "
            "\"contentSize\": [2272, 1280], \"position\": [-1136, -640]},\n"
         << "    {\"type\": \"Sprite\", \"id\": \"banner\", \"picture\": " << q(pic) << "}\n  ]}";
    std::vector<std::string> tracks = {track("dim", "opacity", {{0, "0"}, {0.4, "150"}, {2.4, "150"}})};
    if (win) {
        tracks.push_back(track("banner", "scale", {{0, "0", "backOut"}, {0.6, "1"}, {2.4, "1"}}));
        tracks.push_back(track("banner", "rotation", {{0, "-12", "backOut"}, {0.6, "0"}}));
    } else {
        tracks.push_back(
            track("banner", "position", {{0, "[0, 500]", "bounceOut"}, {0.9, "[0, 0]"}, {2.4, "[0, 0]"}}));
    }
    std::ostringstream s;
    s << "{\n  \"root\": " << root.str() << ",\n  \"sequences\": [\n"
      << sequence(win ? "win" : "lose", 2.5, tracks) << "\n  ],\n  \"autoPlay\": " << q(win ? "win" : "lose")
      << "\n}\n";
    return s.str();
}

} // namespace

CONTENT_RECIPE(battle_scenes) {
    bool ok = true;
    for (int kind = 0; kind < 7; ++kind) {
        for (int level = 1; level <= 3; ++level) {
            ok = out.text("game/paota" + std::to_string(towerFileNumber(kind, level)) + ".json",
                          towerBody(kind, level)) &&
                 ok;
        }
    }
    const char* const prefixes[3] = {"game/tiankongguai", "game/caodiguai", "game/haidiguai"};
    for (int e = 0; e < 12; ++e) {
        ok = out.text(std::string(prefixes[e / 4]) + std::to_string(e % 4 + 1) + ".json", enemyBody(e)) && ok;
    }
    // The sunburst reaches half its final width plus 10 px: 196 px at scale 4 gives 402 px, past the
    // sunlight tower's longest range.
    ok = out.text("game/yangguanggongji.json",
                  effect("eff_sun.png", 0.5,
                         {track("", "scale", {{0, "0.3", "out"}, {0.5, "4"}}),
                          track("", "opacity", {{0, "230"}, {0.25, "200"}, {0.5, "70"}})})) &&
         ok;
    // The snow burst: 100 px at 1.4, a reach of 80 px around the enemy that was hit.
    ok = out.text("game/xuehuagongji.json", effect("eff_snow.png", 0.35,
                                                   {track("", "scale", {{0, "0.4", "out"}, {0.35, "1.4"}}),
                                                    track("", "rotation", {{0, "0"}, {0.35, "60"}})})) &&
         ok;
    ok = out.text("game/huoyangongji.json",
                  effect("eff_fire.png", 0.35,
                         {track("", "scale", {{0, "0.3", "backOut"}, {0.25, "1.2"}, {0.35, "1.3"}}),
                          track("", "opacity", {{0, "255"}, {0.2, "255"}, {0.35, "0"}})})) &&
         ok;
    ok = out.text("game/jizhongxiaoguo.json",
                  effect("eff_hit.png", 0.25,
                         {track("", "scale", {{0, "0.5", "out"}, {0.25, "1.2"}}),
                          track("", "opacity", {{0, "255"}, {0.1, "255"}, {0.25, "0"}})})) &&
         ok;
    ok = out.text("game/siwangxiaoguo.json",
                  effect("eff_dead.png", 0.45,
                         {track("", "scale", {{0, "0.4", "out"}, {0.45, "1.3"}}),
                          track("", "rotation", {{0, "0"}, {0.45, "40"}}),
                          track("", "opacity", {{0, "255"}, {0.25, "255"}, {0.45, "0"}})})) &&
         ok;
    // The slow-down marker lasts as long as the slow-down (40 ticks); the battle removes it.
    ok = out.text("game/jiansuxiaoguo.json", effect("eff_slow.png", 2.0,
                                                    {track("", "opacity",
                                                           {{0, "255", "sineInOut"},
                                                            {0.5, "150", "sineInOut"},
                                                            {1, "255", "sineInOut"},
                                                            {1.5, "150", "sineInOut"},
                                                            {2, "255"}})})) &&
         ok;
    ok = out.text("game/shengli.json", outcome(true)) && ok;
    ok = out.text("game/shibai.json", outcome(false)) && ok;
    return ok;
}

} // namespace cg
