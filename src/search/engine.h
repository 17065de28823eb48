#pragma once
// The engine's entry: getmove, the search request and the search thread.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "board/position.h"
#include "search/search_state.h"

inline constexpr int GM_ANALYSIS = 1;
inline constexpr int GM_ALLSCORES = 2;
inline constexpr int GM_FAST = 8;

// Game modes whose value matters to the engine.
inline constexpr int ANALYSIS_MODE_VALUE = 2;
inline constexpr int ANALYSIS_ALLSCORES_MODE_VALUE = 3;
inline constexpr int DXP_MODE_VALUE = 6;
inline constexpr int ANALYZE_GAME_ALLSCORES_MODE_VALUE = 9;
inline constexpr int ANALYZE_PDN_ALLSCORES_MODE_VALUE = 10;

// Chooses a move for `side` in `p`. `text` (2000 characters) receives the
// information line; `stop` is polled and cleared at the end of a search;
// `best` receives the move (the whole position after it); `reliable` is 0
// for a forced move played without a real search. Returns the score from
// Black's point of view.
int getmove(const Position &p, int side, char *text, std::atomic<int> *stop, int flags, Move *best, int *reliable);

// The flags the search thread passes for a game mode and time per move.
int flags_for_mode(int mode, double time_per_move);

// Engine settings applied at the next getmove.
void engine_set_hash_size(int megabytes);
void engine_set_threads(int threads);
// Applies the pending settings now instead of at the next getmove.
void engine_apply_settings();
int engine_threads();

// The repetition history: the game's positions up to and including the
// root, oldest first. An empty history means the root alone.
void set_repetition_history(const std::vector<SearchNode> &history);

// Answers of the book and the distance database (book_hook.cpp,
// auxiliary_hook.cpp); false when they have nothing to say.
bool book_move(const Position &p, int side, const struct MoveList &moves, Move *best, int *score);
bool auxiliary_database_move(const Position &p, int side, Move *best, int *score, char *text);

// The opponent's predicted reply to ponder on: 0 with the move in `predicted`,
// 1 when there is none. Runs on the caller's thread and may call getmove.
int ponder_move(const Position &p, int side, Move *predicted);

// Whether the root's captures all lead to one position once every chain of
// compulsory replies is followed (or there is exactly one capture).
bool is_forced_move(const Position &p, int side);

// Start-up: weights and book. Returns 0 on success, 1 on failure.
int engine_init();

struct SearchRequest {
    double time_per_move = 1.0;
    double time_used = 0;
    Position position;
    int side = WHITE;
    Move best_move;
    int reliable = 0;
    int score = 0;
    std::function<void(int image)> toolbar;  // 7 searching, 8 idle
    std::atomic<int> stop{0};
    int mode = 0;
    std::atomic<int> pondering{0};  // cleared by the interface on a ponder hit
    // Called on the search thread around a search that is no ponder search,
    // for the game clock.
    std::function<void()> on_engine_start;
    std::function<void(double seconds)> on_engine_charge;
    std::string text() const;
    void set_text(const char *t);

private:
    mutable std::mutex text_mutex_;
    std::string text_;
};

SearchRequest &search_request();

// The search thread: created once; it waits for requests.
void start_search_thread();
void stop_search_thread();
// Hands the filled request to the search thread.
void post_search_request();
bool search_running();          // the `searching` word
bool search_finished();         // the `search_finished` word
void clear_search_finished();
// Waits for the search thread to be idle; false after the time-out.
bool wait_search_idle(int milliseconds);
