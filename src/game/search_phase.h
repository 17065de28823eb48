#pragma once
// What the controller's engine is doing for the game. The controller's
// thread alone changes it; the predicted move of a ponder search is the
// search session's.

enum class SearchPhase {
    IDLE,          // nothing runs for the game, or the last result was taken
    THINKING,      // the engine searches its own move
    ANALYSING,     // the engine searches for an analysis mode or run
    PONDERING,     // a ponder search runs, or ended and was not looked at yet
    PONDER_READY,  // a finished ponder search's answer waits for the opponent's move
};

struct SearchPhaseState {
    SearchPhase phase = SearchPhase::IDLE;
    // The running search's result is thrown away when it comes.
    bool discard = false;
    // The running search began as a ponder search and was hit: the clock
    // is charged when its result is taken.
    bool after_ponder_hit = false;
};

// The running or last search is a ponder search.
inline bool is_ponder_phase(SearchPhase p) { return p == SearchPhase::PONDERING || p == SearchPhase::PONDER_READY; }
