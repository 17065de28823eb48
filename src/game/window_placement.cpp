/*
 * Finds a spot for a new window by trying a grid of candidate corners, taken from the edges of the
 * area and of the rectangles in use, and testing each for overlap.
 */
#include "game/window_placement.h"

#include <algorithm>

namespace {

constexpr int GAP = 4;

int overlap_area(const PixelRect &a, const PixelRect &b) {
    // Zero or less means apart or just touching: 0 to 100 and 100 to 200 give a width of 0, so
    // neighbours may share an edge.
    const int w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const int h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// The left edges and top edges worth trying: the area's two ends, and right
// of and below every taken rectangle.
std::vector<int> edges(const PixelRect &area, const std::vector<PixelRect> &taken, bool horizontal, int size) {
    std::vector<int> v{horizontal ? area.x : area.y,
                       horizontal ? area.x + area.width - size : area.y + area.height - size};
    for (const PixelRect &r : taken) {
        v.push_back(horizontal ? r.x + r.width + GAP : r.y + r.height + GAP);
        v.push_back(horizontal ? r.x : r.y);
    }
    // The sorted order makes free_place() search from top to bottom, then from left to right.
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

}  // namespace

bool rects_overlap(const PixelRect &a, const PixelRect &b) { return overlap_area(a, b) > 0; }

PixelRect free_place(const PixelRect &area, const std::vector<PixelRect> &taken, int width, int height) {
    for (int y : edges(area, taken, false, height)) {
        for (int x : edges(area, taken, true, width)) {
            // With a 100 x 100 rectangle in the corner of a 300 x 200 area at 0,0, a 100 x 100
            // window fails at 0,0 and fits at 104,0.
            const PixelRect r{x, y, width, height};
            if (x < area.x || y < area.y || x + width > area.x + area.width || y + height > area.y + area.height)
                continue;
            if (std::none_of(taken.begin(), taken.end(), [&](const PixelRect &t) { return rects_overlap(r, t); }))
                return r;
        }
    }
    int bottom = area.y;
    for (const PixelRect &t : taken) bottom = std::max(bottom, t.y + t.height + GAP);
    return {area.x, bottom, width, height};
}
