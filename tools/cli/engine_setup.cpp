/*
 * Gives the engine commands strict FEN reading and a single engine that lives as long as the
 * program. Starting it settles the evaluation first, then sets up the data folder, loads the
 * network and weights, and last opens the databases if asked. The engine and the opened databases
 * are kept in file-level variables, and callers get plain pointers they must not delete.
 */
#include "engine_setup.h"

#include <cstdlib>
#include <iostream>

#include "app/folders.h"
#include "app/log.h"
#include "board/fen_strict.h"
#include "commands.h"
#include "eval/program_network.h"
#include "eval/program_weights.h"
#include "app/settings_store.h"
#include "game/database_startup.h"
#include "game/engine_answer.h"

namespace cli {

bool read_position(const std::string &command, const std::string &fen, Position &p, int &side, bool needs_game) {
    std::string why = read_fen_strictly(fen, p, side);
    // Checked only when the FEN itself was readable, so a parse error is not overwritten. If both
    // sides are empty, White is the one named.
    if (why.empty() && needs_game && (p.white == 0 || p.black == 0))
        why = std::string(p.white == 0 ? "White" : "Black") + " has no pieces: the game is over";
    if (why.empty()) return true;
    fail_input(command + ": cannot use the FEN \"" + fen + "\": " + why);
    return false;
}

void init_data() {
    // Makes repeated calls harmless: the folder is set up once and the notice about the fallback
    // folder appears at most once.
    static bool done = false;
    if (done) return;
    done = true;
    init_data_folder();
    const AppFolders &folders = app_folders();
    if (!folders.data_folder_is_fallback) return;
    std::cerr << "no usable documents folder: the logs and analysis files go to " << folders.data_folder << '\n';
}

namespace {

std::unique_ptr<Engine> engine;
DatabaseStartup *opened = nullptr;

}  // namespace

DatabaseStartup *engine_databases() { return opened; }

LogSink main_log() {
    return [](const std::string &line) { log_printf("%s", line.c_str()); };
}

Engine *start_engine(const std::string &command, const EvalChoice &eval, int hash_mb, int threads, bool databases) {
    bool ok = true;
    EngineConfig config;
    config.network = named_network(command, eval, ok);
    // named_network has cleared ok, so the command stops before any folder or log is set up.
    if (!ok) return nullptr;
    init_data();
    config.hash_mb = hash_mb;
    config.threads = threads;
    config.book_mode = app_settings().book_mode;
    // The program's network is read here rather than by engine_init, so that
    // a fallback to the pattern evaluation is told on stderr as well; the
    // line goes to the log after engine_init has emptied it.
    std::string fallback;
    if (!config.network && chosen_evaluation(eval) == EvaluationKind::network)
        config.network = load_program_network([&fallback](const std::string &line) { fallback = line; });
    if (engine_init(engine, config, EvaluationKind::pattern) != 0) {
        std::cerr << "Engine init failed: cannot load the weights file " << program_weights_path() << '\n';
        exit_status() = 1;
        return nullptr;
    }
    if (!fallback.empty()) {
        log_printf("%s", fallback.c_str());
        std::cerr << command << ": " << fallback << '\n';
    }
    if (databases) {
        // The static is constructed before the handler below is registered. Exit runs these in
        // reverse order, so the databases are closed while both this object and the engine still
        // exist.
        static DatabaseStartup startup;
        startup.start(*engine, app_settings());
        opened = &startup;
        std::atexit([] {
            if (engine) opened->close(*engine);
        });
    }
    return engine.get();
}

}  // namespace cli
