/*
 * Runs engine searches for the program and turns their outcome into text, log lines and a score.
 * getmove builds a SearchTask from its flags and options, fills the text buffer through on_info
 * while the engine works, and passes the result to report_result. ponder_move first asks the
 * engine for a ready answer and falls back on a very short getmove. engine_init prepares the log,
 * the weights and the book around a new Engine.
 */
#include "game/getmove.h"

#include <cstdio>

#include "app/folders.h"
#include "app/languages.h"
#include "app/log.h"
#include "app/settings_store.h"
#include "board/move_text.h"
#include "board/movegen.h"
#include "eval/program_weights.h"
#include "search/search_context.h"
#include "game/database_startup.h"
#include "game/gui_mode.h"
#include "game/search_text.h"

namespace {

// Every buffer passed here must hold 2000 characters; a longer text is cut and still terminated.
void copy_text(char *text, const std::string &s) { std::snprintf(text, 2000, "%s", s.c_str()); }

SearchLimits limits_for_flags(int flags, const GetmoveOptions &o) {
    SearchLimits l;
    l.time_per_move = o.time_per_move;
    l.depth = o.depth;
    l.analysis = flags & GM_ANALYSIS;
    l.allscores = flags & GM_ALLSCORES;
    l.book = o.book;
    l.fast = flags & GM_FAST;
    return l;
}

// The text a finished search leaves, and what goes to the log.
void report_result(const SearchResult &r, int flags, char *text) {
    const bool logged = !(flags & GM_FAST);
    switch (r.source) {
    case ResultSource::ILLEGAL:
        copy_text(text, "Illegal position");
        return;
    case ResultSource::BOOK:
        copy_text(text, r.answer_text);
        log_printf("%s\n", text);
        return;
    case ResultSource::DATABASE:
        copy_text(text, r.answer_text);
        if (flags & GM_ALLSCORES) log_printf("%s\n", text);
        return;
    case ResultSource::NO_MOVES:
        copy_text(text, language_text(247));
        return;
    case ResultSource::SEARCH:
        break;
    }
    // A plain search leaves the buffer alone, so the last information line stays in it.
    if (!(flags & GM_ALLSCORES)) {
        if (logged) log_printf("%s", iteration_log_line(r.last).c_str());
        return;
    }
    if (logged && r.last.kind == InfoKind::ALLSCORES) log_printf("%s", allscores_log_line(r.last).c_str());
    const std::string pv = principal_variation_text(r.last);
    // The variation is appended to the line already in the buffer. The joined text is built in a
    // separate string first, because snprintf must not read from the buffer it writes to.
    copy_text(text, std::string(text) + "  " + pv);
    if (logged) log_printf("%s\n", pv.c_str());
}

// The database check replaced the search's move.
void log_move_change(const Position &p, int side, const SearchResult &r, int flags) {
    // getmove skips the position under GM_FAST, so it is logged here to give the two moves their
    // context.
    if (flags & GM_FAST) log_position(p, side);
    char from[16], to[16];
    log_printf("egdb move changed from %s to %s\n", move_text(p, r.search_choice, from), move_text(p, r.best, to));
}

}  // namespace

// In DXP_MODE 0.4 seconds per move gives GM_FAST and 0.5 gives no flag; the time matters in no
// other mode.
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

int getmove(Engine &engine, const Position &p, int side, char *text, std::atomic<int> *stop, int flags, Move *best,
            int *reliable, const GetmoveOptions &options) {
    // Replaces whatever an earlier search left in the buffer before the work below begins.
    copy_text(text, language_text(248));
    database_on_request(engine);
    if (!(flags & GM_FAST) && is_legal_position(p)) {
        log_board(p);
        log_position(p, side);
    }
    SearchTask task;
    task.position = p;
    task.side = static_cast<Colour>(side);
    task.history = options.history;
    task.limits = limits_for_flags(flags, options);
    task.stop = stop;
    task.on_info = [&](const SearchInfo &info) {
        // The buffer is written first, since on_line is handed its content.
        copy_text(text, info.kind == InfoKind::ALLSCORES ? allscores_text(info) : info_line(info));
        if (options.on_line) options.on_line(text);
    };
    // The caller's limits are passed as a separate argument; time_per_move is still set in the
    // task.
    const SearchResult r = options.time_limits ? engine.search(task, *options.time_limits) : engine.search(task);
    report_result(r, flags, text);
    if (r.database_replaced) log_move_change(p, side, r, flags);
    const WldDescriptor &db = engine.context().db;
    if (db.handle && !(flags & GM_FAST)) log_printf("%s", database_stats_line(db.handle->get_stats(db.handle)).c_str());
    *best = r.best;
    // For an illegal position reliable keeps the caller's value, so callers should set it
    // beforehand.
    if (r.source != ResultSource::ILLEGAL) *reliable = r.reliable ? 1 : 0;
    return r.score;
}

// An engine answer of 0 means that predicted is already filled, 2 that there is no reply to ponder
// on; other values lead to the short search.
int ponder_move(Engine &engine, const Position &p, int side, Move *predicted) {
    std::string book_text;
    switch (engine.ponder_answer(p, static_cast<Colour>(side), predicted, &book_text)) {
    case 0:
        if (!book_text.empty()) log_printf("Getting ponder pos: %s\n", book_text.c_str());
        return 0;
    case 2: return 1;
    default: break;
    }
    // All limits are set to the same short time, so that getmove does not use those belonging to a
    // normal time per move.
    TimeLimits limits;
    limits.time_per_move = PONDER_SECONDS;
    limits.soft = PONDER_SECONDS;
    limits.double_step = 0;
    limits.hard = PONDER_SECONDS;
    GetmoveOptions options;
    options.time_per_move = PONDER_SECONDS;
    options.time_limits = &limits;
    std::atomic<int> stop{0};
    char text[2000];
    Move best;
    int reliable = 0;
    getmove(engine, p, side, text, &stop, 0, &best, &reliable, options);
    // The search may end without a move, for instance when the side has none, so best is checked
    // before it is handed out.
    if (!is_legal_move(p, side, best)) return 1;
    *predicted = best;
    return 0;
}

// The line goes through "%s" so that percent signs in it are not read as format directives.
LogSink main_log_sink() {
    return [](const std::string &line) { log_printf("%s", line.c_str()); };
}

int engine_init(std::unique_ptr<Engine> &engine, EngineConfig config) {
    // Opening for writing empties the log. This comes first because loading the weights already
    // logs to it.
    if (std::FILE *f = std::fopen(app_folders().main_log_path.c_str(), "w")) std::fclose(f);
    // Weights supplied by the caller are used as they are, and nothing is loaded from disk for
    // them.
    if (!config.weights) {
        auto weights = std::make_shared<EvalWeights>();
        // On failure the function leaves before engine is assigned, so the caller's pointer is
        // unchanged.
        if (load_program_weights(*weights, main_log_sink()) != 0) return 1;
        config.weights = std::move(weights);
    }
    // Only a missing sink is filled in; the weights' messages above go to the main log either way.
    if (!config.log) config.log = main_log_sink();
    engine = std::make_unique<Engine>(std::move(config));
    engine->load_book(program_book_path());
    return 0;
}
