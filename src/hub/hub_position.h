#pragma once
// Positions and moves as the Hub protocol writes them. A position is 51
// characters: the side to move (`W` or `B`), then squares 1 to 50 as `w`
// (white man), `b` (black man), `W` (white king), `B` (black king) or `e`
// (empty). A quiet move is `32-28`; a capture is its origin, its
// destination and every captured square, in any order: `28x19x23`.

#include <string>
#include <string_view>

#include "board/position.h"

inline constexpr int HUB_POSITION_LENGTH = 51;

// False with the reason in `error` for a text of the wrong length, an unknown
// character, more than 20 pieces of a side or a man on its crowning row.
bool read_hub_position(std::string_view text, Position &p, Colour &side, std::string &error);
std::string hub_position_text(const Position &p, Colour side);

// The move `m` of `side` from `before` in the protocol's form; "" when it is
// no legal move there.
std::string hub_move_text(const Position &before, Colour side, const Move &m);

// The legal move of `side` that `text` names. A capture given by its origin
// and destination alone must be the only capture that fits them. False with
// the reason in `error`.
bool read_hub_move(const Position &before, Colour side, std::string_view text, Move &m, std::string &error);
