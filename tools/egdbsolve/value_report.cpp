/*
 * Prints the stored value of a position, then a line for each generated move with the value it has
 * for the side playing it. The slices of the position's material and of the materials that can
 * follow it are loaded first, because the position and its successors are looked up in the same
 * store.
 */
#include "egdbsolve/value_report.h"

#include "board/fen.h"
#include "board/movegen.h"
#include "board/move_text.h"
#include "egdb/lookup_key.h"
#include "egdb/position_index.h"
#include "egdbsolve/slice_store.h"
#include "egdbsolve/successor_values.h"

namespace {

// The value of a move for the side that plays it.
ValueCode move_value(ValueCode successor) {
    // Folding a single successor turns the opponent's value round and adds the ply of the move: a
    // loss in 4 becomes a win in 5.
    SuccessorSummary s;
    add_successor(s, successor);
    return summary_value(s);
}

bool load_around(SliceStore &store, const Material &m, std::string &error) {
    if (!load_material(store, m, error)) return false;
    for (const Material &next : successor_materials(m))
        if (!load_material(store, next, error)) return false;
    return true;
}

}  // namespace

bool run_value(const std::string &folder, const std::string &fen, std::FILE *out, std::string &error) {
    Position p;
    int side = BLACK;
    if (fen_to_position(fen, p, side) != 0 || !is_legal_position(p))
        return error = "egdb value: cannot read the position " + fen, false;
    LookupKey key;
    const LookupStatus status = prepare_lookup(p, side, 10, WLD_SUBSLICE_SIZE, key);
    if (status == LOOKUP_OUT_OF_RANGE) return error = "egdb value: more than 5 pieces a side: " + fen, false;
    SliceStore store;
    store.folder = folder;
    store.map_files = true;  // one position's moves read a few bytes of each file
    // Slices are loaded only for a position in range; a status other than the two tested here goes
    // on with nothing loaded.
    if (status == LOOKUP_IN_RANGE && !load_around(store, key.normal.material, error)) return false;
    std::fprintf(out, "%s: %s\n", position_to_fen(p, side).c_str(), value_word(stored_value(store, p, side)));
    MoveList list;
    generate_moves(p, side, list);
    for (int i = 0; i < list.count; ++i) {
        char text[96];
        move_notation(p, list.moves[i], side, text);
        std::fprintf(out, "%s: %s\n", text, value_word(move_value(stored_value(store, list.moves[i], side ^ 1))));
    }
    return true;
}
