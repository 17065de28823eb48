#pragma once
// Texts of PDN moves and the operations that build game records element by
// element.

#include <cstddef>
#include <string>

#include "board/position.h"
#include "pdn/pdn_game.h"

// "32-28", "19x28", or with a path the origin and "x" before every further
// square: "28x19x10".
std::string pdn_move_text(const PdnMove &move);

// Appends the move as PDN: origin and destination, plus every landing square
// when another legal move has the same two. Throws PdnError "Illegal move"
// when the move is not legal in the position.
void add_move_element(PdnGame &game, const Position &p, int side_to_move, const Move &move);
void add_fen_element(PdnGame &game, const Position &p, int side_to_move);
void add_tag_element(PdnGame &game, const std::string &name, const std::string &value);
// Inserts a comment before element `place`; `place` then indexes the comment.
void insert_comment_element(PdnGame &game, std::size_t &place, const std::string &text);
