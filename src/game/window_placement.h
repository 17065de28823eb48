#pragma once
// Where a window opens beside the board without covering it or the windows
// already shown: the first free place, scanning the corners next to the
// board and to each shown window, top rows first. Pixels in the area that
// holds the windows.

#include <vector>

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

bool rects_overlap(const PixelRect &a, const PixelRect &b);

// A place for a `width` x `height` window inside `area` that overlaps none
// of `taken`; when there is none, at the area's left below all of them (the
// caller enlarges the area).
PixelRect free_place(const PixelRect &area, const std::vector<PixelRect> &taken, int width, int height);
