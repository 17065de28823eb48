#pragma once
// Cuts PDN text into tokens: tags, comments, move numbers, results, moves
// and FEN set-ups.

#include <string_view>

#include "pdn/pdn_game.h"

// Reads one token from the front of `rest` and moves `rest` past it. When
// `store` is set, `data` receives the token's kind and its texts or move;
// otherwise only `data.kind` is set. An empty rest (after white space) gives
// PDN_END. Text the reader does not recognise comes back as a PDN_COMMENT.
PdnKind pdn_next_token(std::string_view &rest, bool store, PdnElement &data);
