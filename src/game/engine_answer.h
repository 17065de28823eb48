#pragma once
// What the program asks of the engine for one move, and the answer it
// reads back: the engine's task and callbacks made from a question, with
// the information lines as text, the main log written and the databases
// handed over between searches.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/settings4.h"
#include "search/engine.h"

class DatabaseStartup;

inline constexpr int GM_ANALYSIS = 1;
inline constexpr int GM_ALLSCORES = 2;
inline constexpr int GM_FAST = 8;

// The flags of a game mode and time per move.
int flags_for_mode(int mode, double time_per_move);

struct EngineQuestion {
    Position position;
    Colour side = WHITE;
    std::vector<GamePosition> history;  // the game up to the position, for repetitions
    int flags = 0;                      // GM_*; GM_FAST writes nothing to the main log
    double time_per_move = 1.0;         // seconds
    int depth = 0;                      // stop after this depth; 0: time only
    bool book = true;                   // the opening book may answer
    std::optional<TimeLimits> time_limits;  // the caller's own limits instead of those of the time per move
    // Ponder: predict the opponent's (`side`) reply and search after it.
    bool ponder = false;
    ReplyPredictor predict;
    // Takes over opened databases and carries out re-initialisations
    // before the search; none when null.
    DatabaseStartup *databases = nullptr;
};

struct EngineAnswer {
    bool searched = true;   // false: a ponder search had nothing to ponder on
    bool pondered = false;  // a ponder search that ended before its ponder hit
    Position root;          // the position searched
    Colour side = WHITE;
    Move best;              // the whole position after the engine's move
    int score = 0;          // Black's point of view
    bool reliable = false;  // false: a forced move played without a real search
    std::string text;       // the last information line, or the book's or database's line
    std::vector<ScoredMove> move_scores;  // allscores: every root move of the last iteration, best first
    // What went wrong with an engine of another program, naming it; there
    // is no move then. Empty when nothing did.
    std::string failure;
};

// The callbacks of one question: `on_line` gets every information line
// while the engine searches, `on_predicted` a ponder search's predicted
// reply, `on_answer` the answer at the end (all on the engine's thread).
struct AnswerSinks {
    std::function<void(const std::string &line)> on_line;
    std::function<void(int score)> on_score;  // each iteration's score
    std::function<void(const Move &reply)> on_predicted;
    std::function<void(const EngineAnswer &answer)> on_answer;
};

// The engine's task of a question. A ponder question without a predictor of
// its own predicts as the program always has: an answer known without a
// search, else a short search written to the main log like every other.
// `builtin` is null when an engine of another program answers: it predicts
// its own ponder reply, takes no databases and writes no database lines.
SearchTask task_for(Engine *builtin, const EngineQuestion &q);
SearchCallbacks callbacks_for(Engine *builtin, const EngineQuestion &q, AnswerSinks sinks);

// Asks the engine and waits for its answer (the caller's thread waits; the
// engine searches on its own). An engine without a search thread searches
// a question that is no ponder question on the caller's thread instead.
EngineAnswer ask_engine(Engine &engine, const EngineQuestion &q,
                        std::function<void(const std::string &line)> on_line = {});

// Start-up: empties the main log, loads "weights.bin" (the working folder's,
// else the program's) and the opening book, and creates the engine with its
// threads. Without a network in `config`, the `evaluation` network chooses
// the program's network file (the pattern evaluation, with a log line, when
// it cannot be used). Returns 0 on success and 1 when the weights cannot be loaded.
int engine_init(std::unique_ptr<Engine> &engine, EngineConfig config, EvaluationKind evaluation);

// The main log as an engine's log sink.
LogSink main_log_sink();
