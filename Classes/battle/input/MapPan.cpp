/*
 * Holds each axis on its own; p.y is the picture's top edge.
 */
#include "battle/input/MapPan.h"

eng::Vec2 keepPictureCovering(eng::Vec2 p, eng::Size m, const eng::Rect& screen) {
    // An 800-wide picture on a 1000-wide screen starting at 0 gets x = 200.
    if (m.width <= screen.size.width || p.x + m.width < screen.maxX())
        p.x = screen.maxX() - m.width;
    else if (p.x > screen.minX())
        p.x = screen.minX();
    if (m.height <= screen.size.height || p.y < screen.maxY())
        p.y = screen.maxY();
    else if (p.y - m.height > screen.minY())
        p.y = m.height + screen.minY();
    return p;
}
