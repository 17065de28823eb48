#pragma once
// The squares clicked on the board (and the engine's move framed after it
// moved): square indices 0..49, framed by the board window.

inline constexpr int MAX_CLICKS = 30;

struct ClickList {
    int count = 0;
    int squares[MAX_CLICKS] = {};
    // A piece of the side to move clicked while others must capture, -1 for none.
    int refused = -1;
};

inline void clear_clicks(ClickList &c) {
    c.count = 0;
    c.refused = -1;
}
// Adds a square; false when the list is full or the index is off the board.
inline bool add_click(ClickList &c, int square) {
    if (c.count >= MAX_CLICKS || square < 0 || square > 49) return false;
    c.squares[c.count++] = square;
    return true;
}
