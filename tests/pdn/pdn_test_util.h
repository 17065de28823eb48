/*
 * Short ways for the PDN tests to go from text to something they can compare: tokens, a single
 * parsed game, or the list of positions a game runs through. Parse and replay errors become test
 * failures or strings, so a test can state what it expects of them.
 */
#pragma once
// Helpers shared by the PDN tests.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "board/fen.h"
#include "pdn/pdn_build.h"
#include "pdn/pdn_error.h"
#include "pdn/pdn_reader.h"
#include "pdn/pdn_replay.h"
#include "pdn/pdn_tokenizer.h"

inline std::vector<PdnElement> all_tokens(std::string_view text) {
    std::vector<PdnElement> out;
    PdnElement e;
    while (pdn_next_token(text, true, e) != PDN_END) out.push_back(e);
    return out;
}

inline PdnGame only_game(std::string_view text) {
    PdnGames games;
    parse_pdn_text(text, games);
    EXPECT_EQ(games.size(), 1u) << text;
    // The expectation doesn't stop the test, so a text without games gives an empty game rather
    // than a read past the end.
    return games.empty() ? PdnGame{} : games[0];
}

struct Replayed {
    std::vector<PdnReplayState> states;  // the start and every position after a move or set-up
    std::string error;                   // empty when the whole game replayed
};

inline Replayed replay_all(PdnGame game) {
    Replayed r;
    std::size_t cursor = 0;
    PdnReplayState s = game_start(game, cursor);
    // The start goes in before any move is tried, so `states` is never empty, and states reached
    // before an error are kept.
    r.states.push_back(s);
    try {
        while (replay_next(game, cursor, s)) r.states.push_back(s);
    } catch (const PdnError &e) {
        r.error = e.what();
    }
    return r;
}

inline PdnReplayState state_from_fen(const char *fen) {
    PdnReplayState s;
    EXPECT_EQ(fen_to_position(fen, s.position, s.side_to_move), 0) << fen;
    return s;
}

inline std::string fen_of(const PdnReplayState &s) { return position_to_fen(s.position, s.side_to_move); }

inline std::string pdn_move_text_or_empty(const PdnElement &e) { return e.kind == PDN_MOVE ? pdn_move_text(e.move) : ""; }
