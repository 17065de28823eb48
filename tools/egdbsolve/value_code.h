#pragma once
// One byte per position: the game-theoretic value for the side to move and
// the distance in plies to the end of the game with best play.
//
// 0 is a draw; otherwise the byte is the distance plus one. A side to move
// that wins needs an odd number of plies and one that loses an even number,
// so the parity tells the result. 255 marks a value not known yet.

#include <cstdint>

using ValueCode = std::uint8_t;

inline constexpr ValueCode VALUE_DRAW = 0;
inline constexpr ValueCode VALUE_UNKNOWN = 255;
inline constexpr int MAX_DISTANCE = 253;

inline ValueCode win_in(int plies) { return static_cast<ValueCode>(plies + 1); }   // plies odd
inline ValueCode loss_in(int plies) { return static_cast<ValueCode>(plies + 1); }  // plies even
inline bool is_known(ValueCode v) { return v != VALUE_UNKNOWN; }
inline bool is_draw(ValueCode v) { return v == VALUE_DRAW; }
inline bool is_win(ValueCode v) { return v != VALUE_DRAW && v != VALUE_UNKNOWN && v % 2 == 0; }
inline bool is_loss(ValueCode v) { return v != VALUE_UNKNOWN && v % 2 == 1; }
inline int distance(ValueCode v) { return v - 1; }  // for wins and losses

// Short text such as "win in 7", "loss in 12", "draw".
const char *value_word(ValueCode v);
