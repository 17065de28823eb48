#pragma once
// Legal move generation under the international rules. The order of the
// generated moves is part of the contract: the transposition table and the
// opening book store a move as its index in this order.

#include "board/move_list.h"

// Captures if there are any (majority rule applied), else the non-captures.
int generate_moves(const Position &p, int colour, MoveList &list);
int generate_moves_described(const Position &p, int colour, MoveList &list, MoveDescriptions &desc);
int generate_non_captures(const Position &p, int colour, MoveList &list);
int generate_captures(const Position &p, int colour, MoveList &list);
int generate_captures_described(const Position &p, int colour, MoveList &list, MoveDescriptions &desc);
bool has_capture(const Position &p, int colour);
// Whether `move` (the position after it) is one of the legal moves of `colour`.
bool is_legal_move(const Position &p, int colour, const Move &move);

// Number of legal moves, without building the non-capture list (bulk counting).
int count_moves(const Position &p, int colour);
