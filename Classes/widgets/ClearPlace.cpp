/*
 * Tries the scales in order and, at each, the candidates in order; the first box that passes the
 * edge and overlap tests wins, so a later place at a larger scale beats an earlier one at a
 * smaller scale.
 */
#include "widgets/ClearPlace.h"

namespace clearplace {

// With gap 10, a box ending at x = 100 and one starting at 110 are not too close; one starting at
// 109 is, if they also come close vertically.
bool tooClose(const eng::Rect& a, const eng::Rect& b, float gap) {
    return a.minX() < b.maxX() + gap && b.minX() < a.maxX() + gap && a.minY() < b.maxY() + gap &&
           b.minY() < a.maxY() + gap;
}

Place find(const eng::Rect& visible, eng::Size size, const std::vector<Candidate>& candidates,
           const std::vector<eng::Rect>& taken, const std::vector<float>& scales, float gap) {
    for (float scale : scales) {
        const eng::Size scaled(size.width * scale, size.height * scale);
        for (const Candidate& candidate : candidates) {
            const eng::Vec2 c = candidate(scaled);
            const eng::Rect box(c.x - scaled.width / 2, c.y - scaled.height / 2, scaled.width, scaled.height);
            bool ok = box.minX() >= visible.minX() + gap && box.maxX() <= visible.maxX() - gap &&
                      box.minY() >= visible.minY() + gap && box.maxY() <= visible.maxY() - gap;
            for (const eng::Rect& t : taken)
                ok = ok && !tooClose(box, t, gap);
            if (ok)
                return {c, scale, true};
        }
    }
    // front() and back() below need non-empty lists.
    if (candidates.empty() || scales.empty())
        return {eng::Vec2(visible.midX(), visible.midY()), 1, false};
    const float smallest = scales.back();
    return {candidates.front()(eng::Size(size.width * smallest, size.height * smallest)), smallest, false};
}

} // namespace clearplace
