#pragma once
// Games from PDN text: the whole text at once, one game at a time, and a
// quick index of where each game starts.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "pdn/pdn_game.h"

// Builds games from a stream of tokens: a tag after moves starts a new game,
// a result ends one (giving it a Result tag when it has none).
struct PdnGameAssembler {
    enum State { BETWEEN_GAMES, IN_TAGS, IN_MOVES } state = BETWEEN_GAMES;
    PdnGame game;  // the game being built
    // Takes one token (moved from); true when that completed a game, which
    // is then in `done`. PDN_END completes a non-empty game.
    bool take(PdnKind kind, PdnElement &token, PdnGame &done);
};

// "\r\n" and lone "\r" line ends turned into "\n", in place.
void normalise_line_ends(std::string &text);

// Appends every game of the text to `games`.
void parse_pdn_text(std::string_view text, PdnGames &games);

// The whole file as text, with "\r\n" and lone "\r" line ends turned into
// "\n". Throws PdnError "Cannot open file <name> for reading" on failure.
std::string read_pdn_text_file(const std::string &file_name);

// Reads the file and appends its games to `games`; throws as above.
void read_pdn_file(const std::string &file_name, PdnGames &games);

// Start offsets of the games of the text, for parse_one_game.
std::vector<std::size_t> index_pdn_games(std::string_view text);

// Reads one game from the front of `rest` into `game` (its old elements are
// dropped) and moves `rest` past it. Comments are not stored. The game ends
// at a result, at a tag that follows its moves (left unread) or at the end.
void parse_one_game(std::string_view &rest, PdnGame &game);
