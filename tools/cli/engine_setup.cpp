#include "engine_setup.h"

#include <cstdlib>
#include <iostream>

#include "app/folders.h"
#include "board/fen.h"
#include "commands.h"
#include "eval/program_weights.h"
#include "app/settings_store.h"
#include "game/database_startup.h"
#include "game/getmove.h"

namespace cli {

bool read_position(const std::string &fen, Position &p, int &side) {
    if (fen_to_position(fen, p, side) != 0) {
        fail_input("cannot read FEN: " + fen);
        return false;
    }
    if (!is_legal_position(p)) {
        fail_input("illegal position: " + fen);
        return false;
    }
    return true;
}

Engine *start_engine(int hash_mb, int threads, bool databases) {
    static std::unique_ptr<Engine> engine;
    init_data_folder();
    EngineConfig config;
    config.hash_mb = hash_mb;
    config.threads = threads;
    config.book_mode = app_settings().book_mode;
    if (engine_init(engine, config) != 0) {
        std::cerr << "Engine init failed: cannot load the weights file " << program_weights_path() << '\n';
        exit_status() = 1;
        return nullptr;
    }
    if (databases) {
        start_databases(*engine, app_settings());
        std::atexit([] {
            if (engine) close_databases(*engine);
        });
    }
    return engine.get();
}

}  // namespace cli
