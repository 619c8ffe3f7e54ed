// The battle's rules (see BattleRules.h).
#include "battle/BattleRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rules {

// Set 0 maps stages 0 to 7 onto pictures 16 to 23, set 2 maps 16 to 23 onto 0 to 7. A stage paired
// with the wrong set can land outside the table (stage 3 in set 2 gives -13), which GameLayer's
// settleStage tests for.
int mapNumber(int curMode, int curStage) {
    if (curMode == 0)
        return curStage + 16;
    if (curMode == 2)
        return curStage - 16;
    return curStage;
}

std::string backgroundPicture(int n) {
    char name[64];
    std::snprintf(name, sizeof name, "game/changjing (%d).png", n + 1);
    return name;
}

std::string tileMapFile(int n) {
    char name[64];
    std::snprintf(name, sizeof name, "game/map%d.tmx", n);
    return name;
}

namespace {
eng::Vec2 vec(BattlePoint p) {
    return {p.x, p.y};
}
} // namespace

eng::Vec2 cellCentre(MapCell cell) {
    return vec(cellPoint(cell));
}

eng::Vec2 waypointCentre(int stage, int i) {
    return vec(waypoint(stage, i));
}

eng::Vec2 lifeIconPosition(int stage, float pictureWidth) {
    stage = clampStage(stage);
    // Stays 0 when no waypoint lies beyond the picture, which would put the icon at the path's
    // first point; GameLayer caps the width it passes for this reason.
    int k = 0;
    for (int j = 0; j < kPathPoints; ++j) {
        if (static_cast<float>(map_point[stage][j].col * kCell) > pictureWidth) {
            k = j;
            break;
        }
    }
    const MapCell& c = map_point[stage][k];
    return {static_cast<float>((c.col - 1) * kCell - 20), static_cast<float>(c.row * kCell) + kCell * 1.3f};
}

// The picture hangs from its top-left corner, so its bottom is at m.y - mh; taking that and the
// map's offset ty away leaves map coordinates. pointInView is the exact inverse, so change both
// together.
eng::Vec2 pointInMain(eng::Vec2 p, eng::Vec2 m, float mh, float ty) {
    return {p.x - m.x, mh - m.y + p.y - ty};
}

eng::Vec2 pointInView(eng::Vec2 q, eng::Vec2 m, float mh, float ty) {
    return {q.x + m.x, q.y + m.y - mh + ty};
}

eng::Vec2 correctPos(eng::Vec2 q) {
    // Whole cells: the division drops the part of a cell on purpose.
    auto snap = [](float c) {
        // With 80-unit cells, 170 gives 2 * 80 + 40 = 200.
        const int centre = static_cast<int>(c) / kCell * kCell + kCell / 2;
        return static_cast<float>(centre);
    };
    return {snap(q.x), snap(q.y)};
}

MapCell posInTiled(eng::Vec2 q) {
    // Map y grows upwards but rows count down: y 0 to 79 is row 9. Nothing is clamped, so y 800
    // gives row -1.
    return {static_cast<int>(q.x) / kCell, 9 - static_cast<int>(q.y) / kCell};
}

float stripX(float x, float w, const eng::Rect& screen) {
    if (x > screen.maxX() - w / 2)
        return screen.maxX() - w / 2;
    if (x < screen.minX() + w / 2)
        return screen.minX() + w / 2;
    return x;
}

float stripY(float cellY, float h, const eng::Rect& screen) {
    const float gap = static_cast<float>(kCell) + 20;
    const float above = cellY + gap;
    if (above + h / 2 <= screen.maxY())
        return above;
    const float below = cellY - gap;
    if (below - h / 2 >= screen.minY())
        return below;
    // Neither side fits: on a screen 0 to 200 high, a 150-high strip for a cell at 100 rests at
    // 125, covering 50 to 200.
    return std::max(screen.minY() + h / 2, std::min(above, screen.maxY() - h / 2));
}

float shiftInsideY(const eng::Rect& box, const eng::Rect& screen) {
    if (box.maxY() > screen.maxY())
        return screen.maxY() - box.maxY();
    // The upward move is limited by the space left at the top: a box from -50 to 580 on a screen
    // of 0 to 600 moves 20, not 50.
    if (box.minY() < screen.minY())
        return std::min(screen.minY() - box.minY(), screen.maxY() - box.maxY());
    return 0;
}

BandFit fitInBand(float boxMinY, float boxMaxY, float preferredY, float bottom, float top) {
    if (preferredY + boxMinY >= bottom && preferredY + boxMaxY <= top)
        return {preferredY, 1};
    const float height = boxMaxY - boxMinY;
    const float room = top - bottom;
    // An empty box keeps scale 1, which also avoids dividing by zero.
    const float scale = height > 0 ? std::clamp(room / height, 0.5f, 1.0f) : 1.0f;
    // Centres the scaled box, not its origin: a box from -100 to 300 in a band of 0 to 300 gets
    // scale 0.75 and y 150 - 100 * 0.75 = 75, filling the band.
    return {(bottom + top) / 2 - (boxMinY + boxMaxY) / 2 * scale, scale};
}

float shiftInsideX(const eng::Rect& box, const eng::Rect& screen) {
    if (box.minX() < screen.minX())
        return screen.minX() - box.minX();
    if (box.maxX() > screen.maxX())
        return std::max(screen.maxX() - box.maxX(), screen.minX() - box.minX());
    return 0;
}

eng::Rect menuLayoutRect(eng::Vec2 m, float mh, float ty, const eng::Rect& screen) {
    return {screen.minX() + 181 - m.x, mh - m.y - ty + 73 + screen.minY(), screen.size.width - 262,
            screen.size.height - 146};
}

int menuLayout(eng::Vec2 q, const eng::Rect& r) {
    if (r.containsPoint(q))
        return 0;
    // The upper corner must be tested before the plain side test below, which would otherwise take
    // it too.
    if (q.x < r.minX() && q.y > r.maxY())
        return 1;
    if (q.x < r.minX())
        return 2;
    if (q.x > r.maxX() && q.y > r.maxY())
        return 4;
    if (q.x > r.maxX())
        return 3;
    return 0;
}

eng::Vec2 sellOffset(int layout) {
    switch (layout) {
    case 1:
        return {0, -108};
    case 2:
        return {0, 108};
    default:
        return {-108, 0};
    }
}

eng::Vec2 upgradeOffset(int layout) {
    switch (layout) {
    case 4:
        return {0, -108};
    case 3:
        return {0, 108};
    default:
        return {108, 0};
    }
}

eng::Rect projectileHitBox(eng::Vec2 p) {
    return {p.x - kHitBox / 2.0f, p.y - kHitBox / 2.0f, static_cast<float>(kHitBox),
            static_cast<float>(kHitBox)};
}

float areaReach(const eng::Rect& box) {
    return box.maxX() - box.midX() + 10;
}

eng::Rect liveArea(eng::Vec2 m, float mh, float ty, float w, float h) {
    // The screen's bottom-left corner (0, 0) in map coordinates, as pointInMain gives it.
    return {-m.x, mh - m.y - ty, w, h};
}

eng::Rect beHitRect(bool isTower, const eng::Rect& b, float bodyY) {
    if (isTower)
        return {b.minX(), bodyY - 5, b.size.width, 10};
    // Keeps the full height from the middle up, so it reaches half a height above the body's top.
    return {b.minX(), b.midY(), b.size.width, b.size.height};
}

eng::Vec2 flightVector(eng::Vec2 start, eng::Vec2 target, float targetHeight) {
    return (target + eng::Vec2(0, targetHeight / 2) - start) * 1.5f;
}

float flightTime(eng::Vec2 v, int speed) {
    if (speed <= 0)
        return 0;
    // The root makes a flight four times as long take only twice the time: length 400 at speed 40
    // takes 20 / 40 = 0.5 seconds.
    return std::sqrt(v.length()) / static_cast<float>(speed);
}

} // namespace rules
