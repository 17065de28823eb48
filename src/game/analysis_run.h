#pragma once
// Analysis runs: the engine searches every position of the game on the
// board, or of every game of a PDN file, for the fixed time per move, and
// the games are written with the engine's information line after each move
// as comments into the analysis file, one game as soon as it is finished,
// each with its game report: the moves marked by their loss ("?!", "?",
// "??", "!") and a summary line per side.
//
// A run is a chain of ordinary searches: the commands start it, and the
// controller's search_done hands every result to analysis_step.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "game/controller.h"
#include "game/game_report.h"
#include "pdn/pdn_game.h"
#include "pdn/pdn_replay.h"

struct AnalysisRun {
    PdnGames games;
    std::size_t game_index = 0;
    std::size_t cursor = 0;  // replay cursor in games[game_index]
    PdnReplayState replay;
    std::string pdn_file;    // the file "Analyze PDN" reads when there is no chooser
    // Off (the desktop program): a game that does not replay ends the run
    // with a message. On: the game is written as far as it replayed, its
    // error is kept in `game_errors`, and the run goes on with the next game.
    bool go_on_after_bad_game = false;
    std::vector<std::string> game_errors;  // "game <n>: <message>"
    bool write_failed = false;             // the analysis file could not be written
    // Called before each search of the run: game (from 0), searched
    // positions of that game so far, games in the run.
    std::function<void(std::size_t game, int position, std::size_t games)> progress;
    int positions = 0;  // searched positions of the current game
    // The open-file dialog of "Analyze PDN", asked once the time settings
    // allow a run; "" cancels.
    std::function<std::string()> choose_file;
    // The searches of the current game by history entry, and which entries
    // are set-ups; the report of the last finished game.
    std::vector<SearchedPosition> searched;
    std::vector<bool> setup_entries;
    GameReport report;
};

// The report's summary: one line per side.
std::string report_summary_line(const SideSummary &s, int side);

// Where a run is: game `game` of `games`, position `position` of
// `positions` of that game (all 1-based); zeros when no game is loaded.
struct AnalysisProgress {
    int game = 0, games = 0, position = 0, positions = 0;
};
AnalysisProgress analysis_progress(const AnalysisRun &run, const Controller &c);
// "Analysing game 1 of 2, position 5 of 41" in the current language.
std::string analysis_progress_text(const AnalysisProgress &p);

// "<data folder>analysis<suffix>.txt"
std::string analysis_file_path();

// Installs the controller's analysis hooks (step, start, clear_games).
void attach_analysis_run(AnalysisRun &run, Controller &c);

// CMD_ANALYZE_GAME / CMD_ANALYZE_GAME_ALLSCORES: the game on the board.
void start_analyze_game(AnalysisRun &run, Controller &c, bool allscores);
// CMD_ANALYZE_PDN / CMD_ANALYZE_PDN_ALLSCORES: every game of `file`.
void start_analyze_pdn(AnalysisRun &run, Controller &c, const std::string &file, bool allscores);
// The same with the file from run.choose_file (else run.pdn_file), asked
// after the common start and the time checks.
void start_analyze_chosen_pdn(AnalysisRun &run, Controller &c, bool allscores);
// After each search of a run.
void analysis_step(AnalysisRun &run, Controller &c);
