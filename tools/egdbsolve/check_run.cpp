/*
 * Compares each stored value with the value its legal moves give, one material at a time. Slices
 * of the material before are released, then the material's own and its successors' are loaded, all
 * before the worker threads start, so these only look values up. Mismatches are counted and the
 * first few printed; their total decides the status. Input that cannot be found or loaded ends the
 * run at once.
 */
#include "egdbsolve/check_run.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>

#include "board/fen.h"
#include "board/movegen.h"
#include "egdb/position_index.h"
#include "egdbsolve/parallel_range.h"
#include "egdbsolve/slice_store.h"
#include "egdbsolve/successor_values.h"

namespace {

constexpr int LARGEST_CHECKED = 10;
// Limits the printed mismatches only; the count goes on past it.
constexpr int SHOWN_PER_SLICE = 10;

// Made afresh for each slice and shared by its worker threads, so the print limit starts again
// with every slice.
struct SliceCheck {
    std::atomic<std::uint64_t> errors{0};
    std::mutex print;
};

// Looks one ply ahead and takes the successors' values as stored, so a mismatch may come from a
// wrong successor as well as from a wrong value here.
ValueCode derived_value(const SliceStore &store, const Position &p, int side) {
    MoveList list;
    generate_moves(p, side, list);
    SuccessorSummary s;
    for (int i = 0; i < list.count; ++i) add_successor(s, stored_value(store, list.moves[i], side ^ 1));
    return summary_value(s);
}

void check_range(const SliceStore &store, const SliceId &slice, std::uint64_t begin, std::uint64_t end,
                 SliceCheck &c, std::FILE *err) {
    const ValueCode *values = slice_values(store, slice);
    MenPlacementCache men;
    for (std::uint64_t i = begin; i < end; ++i) {
        const Position p = index_to_position(i, slice.material, men);
        const ValueCode derived = derived_value(store, p, slice.side);
        if (derived == values[i]) continue;
        // fetch_add returns the count before this mismatch: the tenth gets 9 and is printed, the
        // eleventh gets 10 and is only counted.
        if (c.errors.fetch_add(1) >= SHOWN_PER_SLICE) continue;
        std::lock_guard<std::mutex> lock(c.print);
        // Copied before value_word runs again for the derived value, so the message does not rely
        // on the first result outliving the second call.
        std::string stored = value_word(values[i]);
        std::fprintf(err, "error: %s %s: %s: stored %s, its moves give %s\n", material_name(slice.material).c_str(),
                     side_name(slice.side), position_to_fen(p, slice.side).c_str(), stored.c_str(),
                     value_word(derived));
    }
}

// One side's file is enough, so run_check takes up a half-present material instead of passing over
// it.
bool any_file(const SliceStore &store, const Material &m) {
    for (int side : sides_of(m))
        if (std::filesystem::exists(slice_path(store, SliceId{m, side}))) return true;
    return false;
}

}  // namespace

CheckStatus run_check(const std::string &folder, int jobs, std::FILE *out, std::FILE *err, std::string &error,
                      const std::vector<std::string> &only) {
    if (!std::filesystem::is_directory(folder)) return error = "egdb check: no folder " + folder, CHECK_BAD_INPUT;
    SliceStore store;
    store.folder = folder;
    store.map_files = true;  // the page cache holds what fits: six-piece slices need not fit in memory
    const auto chosen = [&only](const Material &m) {
        return only.empty() || std::find(only.begin(), only.end(), material_name(m)) != only.end();
    };
    // Names are tested before any slice is loaded, so a mistyped one fails at the start of a long
    // run.
    for (const std::string &name : only) {
        bool found = false;
        for (const Material &m : materials_up_to(LARGEST_CHECKED))
            found = found || (material_name(m) == name && any_file(store, m));
        if (!found) return error = "egdb check: no raw value files of " + name + " in " + folder, CHECK_BAD_INPUT;
    }
    std::uint64_t total_errors = 0;
    int slices = 0;
    for (const Material &m : materials_up_to(LARGEST_CHECKED)) {
        if (!chosen(m) || !any_file(store, m)) continue;
        release_except(store, {});
        if (!load_material(store, m, error)) return CHECK_BAD_INPUT;
        // Captures and crownings lead to these materials, where derived_value looks their values
        // up.
        for (const Material &next : successor_materials(m))
            if (!load_material(store, next, error)) return CHECK_BAD_INPUT;
        for (int side : sides_of(m)) {
            const SliceId slice{m, side};
            SliceCheck c;
            parallel_range(jobs, slice_size(m),
                           [&](std::uint64_t b, std::uint64_t e) { check_range(store, slice, b, e, c, err); });
            std::fprintf(out, "%s %s: %llu positions, %llu inconsistencies\n", material_name(m).c_str(),
                         side_name(side), static_cast<unsigned long long>(slice_size(m)),
                         static_cast<unsigned long long>(c.errors.load()));
            std::fflush(out);
            // parallel_range has joined its threads by now, so the count is final.
            total_errors += c.errors;
            ++slices;
        }
    }
    // Without this, a folder with no files would pass as consistent.
    if (slices == 0) return error = "egdb check: no raw value files in " + folder, CHECK_BAD_INPUT;
    std::fprintf(out, "checked %d slices: %llu inconsistencies\n", slices, static_cast<unsigned long long>(total_errors));
    return total_errors == 0 ? CHECK_CONSISTENT : CHECK_INCONSISTENT;
}
