#include "engine_setup.h"

#include <iostream>

#include "app/folders.h"
#include "board/fen.h"
#include "commands.h"
#include "eval/program_weights.h"
#include "search/engine.h"
#include "search/hash_table.h"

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

bool start_engine(int hash_mb) {
    init_data_folder();
    if (engine_init() != 0) {
        std::cerr << "Engine init failed: cannot load the weights file " << program_weights_path() << '\n';
        exit_status() = 1;
        return false;
    }
    engine_set_hash_size(hash_mb);
    return true;
}

}  // namespace cli
