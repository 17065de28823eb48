/*
 * Turns a question into a search task and callbacks, and the search's outcome into an answer with
 * its text and log lines. task_for carries over the limits and flags; callbacks_for ties the
 * caller's sinks to a shared state, where on_info leaves the latest line for on_done to pick up.
 * ask_engine uses both and blocks until the answer is there, searching on its own thread if the
 * engine cannot start one. engine_init builds the engine they work with.
 */
#include "game/engine_answer.h"

#include <cstdio>
#include <memory>

#include "app/folders.h"
#include "app/languages.h"
#include "app/log.h"
#include "board/move_text.h"
#include "board/movegen.h"
#include "eval/program_weights.h"
#include "game/database_startup.h"
#include "game/evaluation_choice.h"
#include "game/gui_mode.h"
#include "game/search_text.h"
#include "search/engine_databases.h"

namespace {

// The text a finished search leaves, and what goes to the log.
std::string result_text(const SearchResult &r, int flags, const std::string &last_line) {
    const bool logged = !(flags & GM_FAST);
    switch (r.source) {
    case ResultSource::ILLEGAL: return "Illegal position";
    case ResultSource::BOOK:
        // A book answer is logged even with GM_FAST, unlike the lines of a search.
        log_printf("%s\n", r.answer_text.c_str());
        return r.answer_text;
    case ResultSource::DATABASE:
        if (flags & GM_ALLSCORES) log_printf("%s\n", r.answer_text.c_str());
        return r.answer_text;
    case ResultSource::NO_MOVES: return language_text(247);
    case ResultSource::SEARCH: break;
    }
    // Without GM_ALLSCORES the text is the last line on_info left; with it the principal variation
    // follows after two spaces.
    if (!(flags & GM_ALLSCORES)) {
        if (logged) log_printf("%s", iteration_log_line(r.last).c_str());
        return last_line;
    }
    if (logged && r.last.kind == InfoKind::ALLSCORES) log_printf("%s", allscores_log_line(r.last).c_str());
    const std::string pv = principal_variation_text(r.last);
    if (logged) log_printf("%s\n", pv.c_str());
    return last_line + "  " + pv;
}

// The database check replaced the search's move.
void log_move_change(const Position &p, Colour side, const SearchResult &r, int flags) {
    // Without GM_FAST, log_search_start has already logged the position.
    if (flags & GM_FAST) log_position(p, side);
    char from[16], to[16];
    log_printf("egdb move changed from %s to %s\n", move_text(p, r.search_choice, from), move_text(p, r.best, to));
}

void log_database_stats(const Engine &engine, int flags) {
    const WldDescriptor db = engine.databases().wld;
    if (db.handle && !(flags & GM_FAST)) log_printf("%s", database_stats_line(db.handle->get_stats()).c_str());
}

// The main log shows the position of every search.
void log_search_start(const Position &p, Colour side, int flags) {
    if (flags & GM_FAST || !is_legal_position(p)) return;
    log_board(p);
    log_position(p, side);
}

// What one question's callbacks share on the engine's thread.
struct AnswerState {
    std::string line;
    std::vector<ScoredMove> move_scores;  // the last allscores iteration's
};

// If nothing was searched or the search failed, the move, score and text keep their defaults; only
// the flags, root, side and failure are filled in.
EngineAnswer answer_from(const SearchOutcome &o, int flags, const std::string &line) {
    EngineAnswer a;
    a.searched = o.searched;
    a.pondered = o.pondered;
    a.root = o.root;
    a.side = o.side;
    a.failure = o.failure;
    if (!o.searched || !o.failure.empty()) return a;
    a.best = o.result.best;
    a.score = o.result.score;
    // An illegal position is not reliable, whatever the result itself says.
    a.reliable = o.result.source == ResultSource::ILLEGAL ? false : o.result.reliable;
    a.text = result_text(o.result, flags, line);
    return a;
}

}  // namespace

// In DXP_MODE the time decides: 0.4 seconds a move gives GM_FAST, 0.5 gives no flags. Modes not
// listed get no flags either.
int flags_for_mode(int mode, double time_per_move) {
    switch (mode) {
    case ANALYSIS_MODE: return GM_ANALYSIS;
    case ANALYSIS_ALLSCORES_MODE: return GM_ANALYSIS | GM_ALLSCORES;
    case ANALYZE_GAME_ALLSCORES_MODE:
    case ANALYZE_PDN_ALLSCORES_MODE: return GM_ALLSCORES;
    case DXP_MODE: return time_per_move < 0.5 ? GM_FAST : 0;
    default: return 0;
    }
}

namespace {

// The opponent's reply to ponder on, with the main log's lines of its short search.
ReplyPredictor logged_prediction(Engine &engine) {
    // Keeps a reference to the engine, which must outlive the returned predictor.
    return [&engine](const Position &p, Colour side, Move *reply) {
        const ReplyPrediction r = engine.predict_reply(p, side);
        if (!r.known_text.empty()) log_printf("Getting ponder pos: %s\n", r.known_text.c_str());
        if (r.searched) {
            log_search_start(p, side, 0);
            // Called for its log lines only; the text is dropped.
            result_text(r.search, 0, "");
            if (r.search.database_replaced) log_move_change(p, side, r.search, 0);
            log_database_stats(engine, 0);
        }
        if (r.found) *reply = r.reply;
        return r.found;
    };
}

}  // namespace

SearchTask task_for(Engine *builtin, const EngineQuestion &q) {
    SearchTask task;
    task.position = q.position;
    task.side = q.side;
    task.history = q.history;
    task.limits.time_per_move = q.time_per_move;
    task.limits.depth = q.depth;
    task.limits.analysis = q.flags & GM_ANALYSIS;
    task.limits.allscores = q.flags & GM_ALLSCORES;
    task.limits.book = q.book;
    task.limits.fast = q.flags & GM_FAST;
    task.time_limits = q.time_limits;
    task.ponder = q.ponder;
    task.predict = q.predict;
    // A predictor that comes with the question takes precedence; this one is added only for
    // pondering with a built-in engine.
    if (q.ponder && !task.predict && builtin) task.predict = logged_prediction(*builtin);
    return task;
}

// The callbacks may run after this function has returned, so they copy what they need from `q` and
// `sinks`. `builtin` and the start-up object stay plain pointers and must remain valid until
// on_done has run. With a null `builtin`, database requests and statistics are left out.
SearchCallbacks callbacks_for(Engine *builtin, const EngineQuestion &q, AnswerSinks sinks) {
    auto state = std::make_shared<AnswerState>();
    // Stands as the answer's line if the search reports no info.
    state->line = language_text(248);
    const int flags = q.flags;
    SearchCallbacks cb;
    DatabaseStartup *databases = builtin ? q.databases : nullptr;
    const bool ponder = q.ponder;
    const Position root = q.position;
    const Colour side = q.side;
    cb.on_start = [builtin, databases, ponder, root, side, flags] {
        // Comes before the search, since the request may attach, replace or close the databases it
        // would read.
        if (databases) databases->on_request(*builtin);
        // When pondering, on_predicted logs the position instead, once the expected reply is
        // known.
        if (!ponder) log_search_start(root, side, flags);
    };
    const auto on_predicted = sinks.on_predicted;
    cb.on_predicted = [on_predicted, side, flags](const Move &reply) {
        // The move is passed as the position it leads to, where the other side is to move.
        log_search_start(reply, opponent(side), flags);
        if (on_predicted) on_predicted(reply);
    };
    const auto on_line = sinks.on_line;
    const auto on_score = sinks.on_score;
    cb.on_info = [state, on_line, on_score](const SearchInfo &info) {
        if (on_score && info.kind == InfoKind::ITERATION) on_score(info.score);
        state->line = info.kind == InfoKind::ALLSCORES ? allscores_text(info) : info_line(info);
        if (info.kind == InfoKind::ALLSCORES) state->move_scores = info.scores;
        if (on_line) on_line(state->line);
    };
    const auto on_answer = sinks.on_answer;
    cb.on_done = [builtin, state, flags, on_answer](const SearchOutcome &o) {
        EngineAnswer a = answer_from(o, flags, state->line);
        const bool searched = o.searched && o.failure.empty();
        if (searched) a.move_scores = std::move(state->move_scores);
        if (searched && o.result.database_replaced) log_move_change(o.root, o.side, o.result, flags);
        if (searched && builtin) log_database_stats(*builtin, flags);
        if (on_answer) on_answer(a);
    };
    return cb;
}

EngineAnswer ask_engine(Engine &engine, const EngineQuestion &q, std::function<void(const std::string &line)> on_line) {
    EngineAnswer answer;
    answer.searched = false;
    AnswerSinks sinks;
    sinks.on_line = std::move(on_line);
    // Capturing the local by reference works because this function does not return before the
    // search has ended.
    sinks.on_answer = [&answer](const EngineAnswer &a) { answer = a; };
    SearchTask task = task_for(&engine, q);
    SearchCallbacks callbacks = callbacks_for(&engine, q, std::move(sinks));
    if (engine.go(task, callbacks)) {
        engine.wait();
        return answer;
    }
    // A ponder question gets no search on the calling thread; the answer keeps `searched` false.
    if (q.ponder) return answer;
    // No search thread: the same search on this one.
    if (callbacks.on_start) callbacks.on_start();
    // search takes no callbacks, so the info function travels in the task, while on_start and
    // on_done are called by hand around it.
    task.on_info = callbacks.on_info;
    SearchOutcome outcome;
    outcome.root = task.position;
    outcome.side = task.side;
    outcome.result = engine.search(task);
    if (callbacks.on_done) callbacks.on_done(outcome);
    return answer;
}

LogSink main_log_sink() {
    // The fixed "%s" keeps percent signs within a line from being read as format directives.
    return [](const std::string &line) { log_printf("%s", line.c_str()); };
}

// Returns 1 and leaves `engine` as it was when the weights cannot be loaded. The main log is
// emptied first, so the messages of loading land in the new log. Weights, log and network already
// set in `config` are kept.
int engine_init(std::unique_ptr<Engine> &engine, EngineConfig config, EvaluationKind evaluation) {
    if (std::FILE *f = std::fopen(app_folders().main_log_path.c_str(), "w")) std::fclose(f);
    if (!config.weights) {
        auto weights = std::make_shared<EvalWeights>();
        if (load_program_weights(*weights, main_log_sink()) != 0) return 1;
        config.weights = std::move(weights);
    }
    // Must be set before the next line, which hands the log to network_for.
    if (!config.log) config.log = main_log_sink();
    if (!config.network) config.network = network_for(evaluation, config.log);
    engine = std::make_unique<Engine>(std::move(config));
    engine->load_book(program_book_path());
    return 0;
}
