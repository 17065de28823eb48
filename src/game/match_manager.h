#pragma once
// The DamExchange match manager. As initiator it picks the start positions,
// plays every opening twice with colours exchanged, repeats the set, sends the
// game requests and goes on after each game end; as follower it accepts the
// requests. In both roles it plays received moves through the game
// controller, sends the engine's moves and result claims, honours take-back
// requests and keeps the counters and the match files.
//
// Everything runs on the controller's thread: attach_match_manager installs
// the controller's match hooks, and the connection's events reach
// match_handle_event through the controller's event queue.

#include <functional>
#include <string>
#include <vector>

#include "dxp/dxp_connection.h"
#include "dxp/dxp_listener.h"
#include "game/match_ballots.h"
#include "game/match_files.h"
#include "game/controller.h"

struct MatchSetup {
    int source = MATCH_SOURCE_TWO_MOVE;
    std::string start_file;  // PDN source
    int repeat = 1;
    bool incremental = false;
    double initial_seconds = 1.0, increment_seconds = 0.1;  // incremental
    double minutes = 7.0;                                   // classic
    int moves = 90;
};

struct MatchManager {
    DxpConnection *connection = nullptr;
    DxpListener *listener = nullptr;  // null: no listening after a lost connection

    MatchCounters counters;
    bool game_ended = false;    // the current game's end is recorded
    bool game_running = false;  // a game was requested and its end not yet counted
    bool initiator = false;     // we run a match as initiator
    bool complete = false;      // the initiator's match has ended
    int max_games = 0;          // initiator: stop after this many games (0: the whole match)
    int engine_colour = WHITE;
    std::string our_name, opponent_name;
    MatchSetup setup;
    std::vector<MatchOpening> start_positions;  // PDN source
    std::string opening_text;

    // Called when an initiator's match ends or the connection is lost.
    std::function<void()> on_match_end;
    std::function<void()> on_connection_lost;
};

// Installs the controller's match hooks; the manager must outlive the controller's use.
void attach_match_manager(MatchManager &m, Controller &c);

// Starts a match as initiator on an open connection; false (and a message
// box) when the start positions cannot be read.
bool start_match(MatchManager &m, Controller &c, const MatchSetup &setup, bool resume);

// The match settings stored in the settings records.
MatchSetup match_setup_from_settings();
// "Make DXP connection...": connects to the stored host; the DamExchange
// window follows the attempt, a failure shows its message box (false).
bool connect_to_stored_host(MatchManager &m, Controller &c);
// "Start match autoconnect": connects to the stored host and starts the
// match of the stored settings; false (and the reason shown) on failure.
bool start_match_autoconnect(MatchManager &m, Controller &c);

// Total games of a match: repeat × 2 × openings.
int match_total_games(const MatchManager &m);
int match_opening_count(const MatchManager &m);

void match_handle_event(MatchManager &m, Controller &c, int event);
bool match_after_search(MatchManager &m, Controller &c, const EngineMove &move, int verdict);
// The title in DXP_MODE and the statistics line without its line feed.
std::string match_title(const MatchManager &m);
// Sends one information line as chat (the "-s" switch).
void match_send_info_line(MatchManager &m, Controller &c, const std::string &line);
// The take-back target: the 1-based history entry for move `move_number`
// with `colour` to move, when the game's first entry has `first_side` to move.
int takeback_entry(int move_number, int colour, int first_side);
