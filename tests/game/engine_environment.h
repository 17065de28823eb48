#pragma once
// Test programs that run the real engine: one engine and one weights load
// for the whole program; logs, settings and documents in a temporary
// home folder. Also a move looked up by its short text and a FEN's position.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/folders.h"
#include "app/settings_store.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "board/move_text.h"
#include "eval/weights.h"
#include "game/engine_answer.h"
#include "search/engine.h"
#include "../search/run_network.h"

// The position of a FEN (the side to move into `side` when given).
inline Position position_of(const char *fen, int *side = nullptr) {
    Position p;
    int to_move = WHITE;
    EXPECT_EQ(fen_to_position(fen, p, to_move), 0) << fen;
    if (side) *side = to_move;
    return p;
}

// Default settings with quick engine moves and no endgame databases.
inline void use_quick_test_settings() {
    app_settings() = Settings{};
    app_settings2() = Settings2{};
    app_settings().seconds_per_move = 0.05;
    app_settings().wld_enable = 0;
}

// The engine of the test program's environment.
inline Engine *&environment_engine() {
    static Engine *engine = nullptr;
    return engine;
}

class EngineEnvironment : public ::testing::Environment {
public:
    // `data_folder`: also keep the data folder (match files) in the home
    // folder, with a fixed short name.
    EngineEnvironment(const char *prefix, bool data_folder) : prefix_(prefix), data_folder_(data_folder) {}

    void SetUp() override {
        home = std::filesystem::temp_directory_path() / (prefix_ + std::to_string(::getpid()));
        std::filesystem::create_directories(home / "config");
        std::filesystem::create_directories(home / "data");
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "xdg").c_str(), 1);
        AppFolders &f = mutable_app_folders();
        f.main_log_path = (home / "Tarnwick.log").string();
        f.egdb_log_path = (home / "egdb.log").string();
        if (data_folder_) {
            f.data_folder = (home / "data").string() + "/";
            f.short_name = "Tarnwick test";
        }
        auto weights = std::make_shared<EvalWeights>();
        ASSERT_EQ(load_weights(TW_SHIPPED_WEIGHTS, *weights, main_log_sink()), 0);
        EngineConfig config;
        config.hash_mb = 4;
        config.book_mode = 0;
        config.weights = std::move(weights);
        config.network = run_network();
        engine = std::make_unique<Engine>(config);
        environment_engine() = engine.get();
    }
    void TearDown() override {
        engine.reset();
        std::filesystem::remove_all(home);
    }
    std::filesystem::path home;
    std::unique_ptr<Engine> engine;

private:
    std::string prefix_;
    bool data_folder_;
};

// The legal move of `side` whose short text is `text`.
inline Move find_move(const Position &p, int side, const char *text) {
    MoveList list;
    generate_moves(p, side, list);
    for (int i = 0; i < list.count; ++i) {
        char t[32];
        if (std::strcmp(move_text(p, list.moves[i], t), text) == 0) return list.moves[i];
    }
    ADD_FAILURE() << "no move " << text;
    return p;
}
