#pragma once
// Matches between two weight files (or networks): pairs of games over the 2- or 3-move
// ballots (or over starting positions of a file), each opening played twice
// with the colours exchanged. Each player is an engine of its own with its own
// table, both emptied before every game; either may probe a win/loss/draw
// database and play from an opening book. A match may keep a record of its
// games to go on from, and may stop early by a sequential test.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "eval/network.h"
#include "platform/log_sink.h"
#include "training/ballots.h"
#include "training/engine_player.h"
#include "training/game_rules.h"
#include "training/hub_player_setup.h"
#include "training/match_record.h"
#include "training/match_score.h"
#include "training/sprt.h"

struct MatchOptions {
    std::string a, b;                  // weights of the built-in players ("": a Hub engine plays)
    std::shared_ptr<const Network> network_a, network_b;  // evaluate with these instead (null: the weights)
    std::string network_file_a, network_file_b;           // their files, named in the record
    HubPlayerSetup hub_a, hub_b;       // Hub engines in place of the built-in players (empty command: none)
    int games = 100;  // rounded up to whole pairs; the most played when a sequential test stops the match
    SearchBudget budget;
    int jobs = 1;
    int first_opening = 0;
    GameRules rules;
    bool progress = false;
    std::string moves_out;             // a file with each game's moves, a line a game ("": none)
    int ballots = 3;                   // 2- or 3-move ballots
    std::vector<Opening> starts;       // instead of the ballots when not empty
    std::string egdb_a, egdb_b;        // database folders of the players ("": none)
    std::string book_a, book_b;        // opening books of the players ("": none)
    int book_mode = 3;                 // how the books choose (1 all kinds, 2 good, 3 best moves)
    LogSink log;                       // the main log, for the weights and book readers' lines; may be empty
    std::string record;                // the match record, a line appended for each game ("": none)
    std::vector<RecordedGame> recorded;  // games of the record, not played again
    std::optional<SprtTest> sprt;      // stop once the test decides (none: play every game)
};

// Starting positions of a file, one FEN a line ("#" lines and blank lines
// skipped). False with the file's line in `error` when a line is no position.
bool read_start_positions(const std::string &path, std::vector<Opening> &starts, std::string &error);

// The openings a match plays: the starts when given, else the ballots.
const std::vector<Opening> &match_openings(const MatchOptions &o);

// Game g uses opening (first_opening + g / 2) mod the count of openings; A has the side to move
// of the ballot in even games and the other side in odd ones.
int match_opening(const MatchOptions &o, int game);
int match_a_side(int game, int side_to_move);

// Plays the games not recorded yet over `jobs` threads, each job taking the
// next game in order; with a sequential test no game starts once the pairs
// finished so far decide it. The score and the pairs (those with both games
// finished) count the recorded games too. A Hub engine that fails ends the
// match with its failure in `error`.
bool run_match(const MatchOptions &o, MatchScore &score, PairCounts &pairs, std::string &error);
bool run_match(const MatchOptions &o, MatchScore &score, std::string &error);
