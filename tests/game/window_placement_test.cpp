// A new window's place: clear of the board and of the shown windows, inside
// the area, and below them all when nothing is free.

#include <gtest/gtest.h>

#include "game/window_placement.h"

namespace {

const PixelRect AREA{0, 0, 1000, 700};
const PixelRect BOARD{0, 0, 450, 470};
const PixelRect GAME{458, 0, 300, 200};
const PixelRect STATUS{458, 204, 200, 80};

TEST(WindowPlacement, TheFirstFreePlaceBesideTheBoardAndTheWindows) {
    struct Case {
        std::vector<PixelRect> taken;
        int width, height;
        int x, y;
    };
    const Case cases[] = {
        {{BOARD}, 446, 160, 454, 0},                 // right of the board
        {{BOARD, GAME}, 200, 160, 762, 0},           // right of the game window
        {{BOARD, GAME, STATUS}, 446, 160, 454, 288}, // too wide for the top: below the status window
        {{BOARD, GAME, STATUS}, 600, 160, 0, 474},   // only below the board is wide enough
    };
    for (const Case &k : cases) {
        const PixelRect r = free_place(AREA, k.taken, k.width, k.height);
        EXPECT_EQ(r.x, k.x) << k.width << "x" << k.height << " beside " << k.taken.size();
        EXPECT_EQ(r.y, k.y) << k.width << "x" << k.height << " beside " << k.taken.size();
        EXPECT_EQ(r.width, k.width);
        for (const PixelRect &t : k.taken) EXPECT_FALSE(rects_overlap(r, t));
    }
}

TEST(WindowPlacement, WithoutAFreePlaceBelowAllOthers) {
    const PixelRect r = free_place({0, 0, 500, 500}, {BOARD, STATUS}, 300, 100);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 474);  // below the board, the lowest
}

}  // namespace
