/*
 * Solves the materials asked for one after another, writes their values to raw files and reports
 * counts for each slice. The folder serves as the record of progress: a material whose files all
 * exist is only counted, not solved again. For each other material the run picks a mode, brings
 * the successors into the store, solves, and writes the files. The store is shared by all steps,
 * so values kept from one material can serve as successors of a later one.
 */
#include "egdbsolve/solve_run.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "egdb/position_index.h"
#include "egdbsolve/raw_file.h"
#include "egdbsolve/slice_store.h"
#include "egdbsolve/low_memory_solve.h"
#include "egdbsolve/slice_summary.h"
#include "egdbsolve/solve_material.h"

namespace {

// A material with equal sides has one slice, any other two: at 1000 positions a slice that makes
// 1000 or 2000.
std::uint64_t material_positions(const Material &m) { return slice_size(m) * sides_of(m).size(); }

bool files_present(const SliceStore &store, const Material &m) {
    for (int side : sides_of(m))
        if (!std::filesystem::exists(slice_path(store, SliceId{m, side}))) return false;
    return true;
}

struct RunState {
    SliceStore store;
    std::vector<std::string> summary;
    // Sums the slices since the last total line; solve_all resets it when the piece count changes.
    SliceCounts piece_total;
    // Counts only materials solved in this run, not those found in the folder.
    std::uint64_t solved_positions = 0;
};

// Rewrites the whole summary under a temporary name and then renames it, so a failed write does
// not leave a half-written summary.txt.
bool write_summary(const SolveOptions &o, const RunState &r, std::string &error) {
    const std::string path = o.folder + "/summary.txt", part = path + ".part";
    std::FILE *f = std::fopen(part.c_str(), "w");
    if (!f) return error = "cannot write " + part, false;
    for (const std::string &line : r.summary) std::fprintf(f, "%s\n", line.c_str());
    // Closing flushes the buffered lines, so its result has to be checked before the rename.
    const bool ok = std::fclose(f) == 0 && std::rename(part.c_str(), path.c_str()) == 0;
    if (!ok) error = "cannot write " + path;
    return ok;
}

void report(RunState &r, std::FILE *out, const std::string &line) {
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
    r.summary.push_back(line);
}

// Rounds up: 1 byte gives 1 MB, and 1048577 bytes give 2 MB.
std::string megabytes(std::uint64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB"; }

// Makes the successors of `m` available as `mode` wants them.
bool load_successors(RunState &r, const Material &m, SolveMode mode, std::string &error) {
    const std::vector<Material> keep = successor_materials(m);
    // Releasing comes before loading, so that old slices and new successors do not add up in
    // memory.
    release_except(r.store, keep);
    // load_material skips entries already present, so successors held in memory must go first to
    // be mapped instead.
    if (mode == SOLVE_LOW_MEMORY) release_read(r.store);
    r.store.map_files = mode == SOLVE_LOW_MEMORY;
    for (const Material &next : keep)
        if (!load_material(r.store, next, error)) return false;
    return true;
}

bool run_material(const Material &m, SolveMode mode, const RunState &r, int jobs,
                  std::vector<std::vector<ValueCode>> &values, std::string &error) {
    if (mode == SOLVE_LOW_MEMORY) return solve_material_low_memory(m, r.store, jobs, values, error);
    return solve_material(m, r.store, jobs, values, error);
}

// Solves one material and writes its files, keeping its values in memory
// unless it was solved in the low-memory mode.
bool solve_and_write(const SolveOptions &o, RunState &r, const Material &m, std::FILE *log, std::string &error) {
    const SolveMode mode = solve_mode(m, o);
    if (!load_successors(r, m, mode, error)) return false;
    // The clock starts after the successors are loaded, so the time logged covers solving and
    // writing.
    const auto start = std::chrono::steady_clock::now();
    if (o.progress) {
        std::fprintf(log, "solving %s: %llu positions", material_name(m).c_str(),
                     static_cast<unsigned long long>(material_positions(m)));
        if (mode == SOLVE_LOW_MEMORY)
            std::fprintf(log, " in the low-memory mode (%s of work arrays, %s of successor files mapped)",
                         megabytes(solve_memory_need(m, mode)).c_str(), megabytes(mapped_successor_bytes(m)).c_str());
        std::fprintf(log, "\n");
        std::fflush(log);
    }
    std::vector<std::vector<ValueCode>> values;
    if (!run_material(m, mode, r, o.jobs, values, error)) return false;
    const std::vector<int> sides = sides_of(m);
    for (std::size_t k = 0; k < sides.size(); ++k) {
        const SliceId slice{m, sides[k]};
        // Written before the move below, which empties values[k]. The solver returns values in the
        // order of sides_of(m), so k picks the matching side.
        if (!write_raw_file(slice_path(r.store, slice), slice, values[k], error)) return false;
        // Kept because a later material may lead to this one; load_successors drops it once the
        // next material solved does not need it.
        if (mode == SOLVE_IN_MEMORY) keep_slice(r.store, slice, std::move(values[k]));
        else std::vector<ValueCode>().swap(values[k]);
    }
    r.solved_positions += material_positions(m);
    if (o.progress) {
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(log, "solved %s in %.2f s\n", material_name(m).c_str(), s);
    }
    return true;
}

bool summarise_material(RunState &r, const Material &m, std::FILE *out, std::string &error) {
    // A material not in the store is mapped for counting and let go again.
    const bool held = r.store.present[slice_table_index(m, 0)];
    // The flag is borrowed for this one load and put back before the result is tested, so a failed
    // load does not leave it changed. If the slices are already held, nothing is mapped and the
    // values in memory are counted.
    const bool map_files = r.store.map_files;
    r.store.map_files = true;
    const bool loaded = load_material(r.store, m, error);
    r.store.map_files = map_files;
    if (!loaded) return false;
    for (int side : sides_of(m)) {
        const SliceCounts c = count_values(slice_values(r.store, SliceId{m, side}), slice_size(m));
        add_counts(r.piece_total, c);
        report(r, out, summary_line(SliceId{m, side}, c));
    }
    if (!held) release_material(r.store, m);
    return true;
}

std::string total_line(int pieces, const SliceCounts &c) {
    return std::to_string(pieces) + " pieces: " + std::to_string(c.positions) + " positions, " +
           std::to_string(c.wins) + " wins, " + std::to_string(c.losses) + " losses, " + std::to_string(c.draws) +
           " draws, longest win " + std::to_string(c.longest_win) + " plies";
}

// The materials this run solves: all of 2 .. pieces, or the one named.
bool materials_to_solve(const SolveOptions &o, std::vector<Material> &out, std::string &error) {
    if (o.material.empty()) return out = materials_up_to(o.pieces), true;
    // Searching the catalogue refuses names that are not in normal form as well as those with
    // another piece count.
    for (const Material &m : materials_with(o.pieces))
        if (material_name(m) == o.material) return out = {m}, true;
    error = "egdb solve: --material " + o.material + " is no material of " + std::to_string(o.pieces) +
            " pieces in normal form (black men, black kings, white men, white kings, the stronger side black)";
    return false;
}

// The raw files of the materials `m` leads to that are not in the folder yet.
std::string missing_successor_files(const SliceStore &store, const Material &m) {
    std::string missing;
    for (const Material &next : successor_materials(m))
        for (int side : sides_of(next))
            if (!std::filesystem::exists(slice_path(store, SliceId{next, side})))
                missing += (missing.empty() ? "" : ", ") + raw_file_name(SliceId{next, side});
    return missing;
}

// Runs before any solving, so a limit that is too low for a late material is reported at once and
// not after hours of work on earlier ones.
bool check_options(const SolveOptions &o, const SliceStore &store, const std::vector<Material> &todo,
                   std::string &error) {
    if (o.memory_mb < 0) return error = "egdb solve: --memory must not be negative", false;
    if (o.memory_mb == 0) return true;
    for (const Material &m : todo) {
        // A material already in the folder will not be solved, so its need does not matter.
        if (files_present(store, m)) continue;
        // solve_mode picks the in-memory mode only if it fits the limit, so a refusal here means
        // that even the low-memory mode needs too much.
        const std::uint64_t need = solve_memory_need(m, solve_mode(m, o));
        if (need > static_cast<std::uint64_t>(o.memory_mb) << 20) {
            error = "egdb solve: --memory " + std::to_string(o.memory_mb) + " MB is below the " +
                    std::to_string((need >> 20) + 1) + " MB that material " + material_name(m) + " needs";
            return false;
        }
    }
    return true;
}

bool check_basics(const SolveOptions &o, std::string &error) {
    if (o.pieces < 2 || o.pieces > 6) return error = "egdb solve: --pieces must be 2 to 6", false;
    if (o.jobs < 1) return error = "egdb solve: --jobs must be at least 1", false;
    if (o.folder.empty()) return error = "egdb solve: --out needs a folder", false;
    return true;
}

bool make_folder(const std::string &folder, std::string &error) {
    // With an error code, create_directories does not throw, and an existing folder is no error,
    // so a run can continue in it.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder)) return error = "egdb solve: cannot make folder " + folder, false;
    return true;
}

// One material alone: its raw files and its summary lines on `out`.
SolveStatus solve_one_material(const SolveOptions &o, RunState &r, const Material &m, std::FILE *out, std::FILE *log,
                               std::string &error) {
    // A single material has no earlier steps to supply its successors, so they must be in the
    // folder already.
    if (const std::string missing = missing_successor_files(r.store, m); !missing.empty()) {
        error = "egdb solve: material " + material_name(m) + " needs the materials its moves lead to solved first; " +
                "missing in " + o.folder + ": " + missing;
        return SOLVE_BAD_INPUT;
    }
    if (!files_present(r.store, m) && !solve_and_write(o, r, m, log, error)) return SOLVE_FAILED;
    if (!summarise_material(r, m, out, error)) return SOLVE_BAD_INPUT;
    return SOLVE_DONE;
}

SolveStatus solve_all(const SolveOptions &o, RunState &r, const std::vector<Material> &all, std::FILE *out,
                      std::FILE *log, std::string &error) {
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Material &m = all[i];
        // Relies on `all` being in solving order: the successors of m come earlier, so their files
        // exist by now.
        if (!files_present(r.store, m) && !solve_and_write(o, r, m, log, error)) return SOLVE_FAILED;
        if (!summarise_material(r, m, out, error)) return SOLVE_BAD_INPUT;
        // The total is due after the last material of a piece count. The test for the end of the
        // list comes first and guards all[i + 1].
        if (i + 1 == all.size() || total_pieces(all[i + 1]) != total_pieces(m)) {
            report(r, out, total_line(total_pieces(m), r.piece_total));
            r.piece_total = SliceCounts{};
        }
        // Written after each material, so a run that stops early leaves the summary up to that
        // point.
        if (!write_summary(o, r, error)) return SOLVE_FAILED;
    }
    return SOLVE_DONE;
}

}  // namespace

SolveMode solve_mode(const Material &m, const SolveOptions &o) {
    // The in-memory lists store index * 2 + slot in 32 bits; the largest index allowed, 2^31 - 1,
    // gives at most 2^32 - 1.
    if (o.low_memory || slice_size(m) >= (1ULL << 31)) return SOLVE_LOW_MEMORY;
    // A --memory limit can only lower the built-in one: 500 gives 500 MB, while 4000 still gives
    // 1024 MB.
    const long limit_mb = o.memory_mb > 0 ? std::min(o.memory_mb, IN_MEMORY_LIMIT_MB) : IN_MEMORY_LIMIT_MB;
    const bool fits = solve_memory_need(m, SOLVE_IN_MEMORY) <= static_cast<std::uint64_t>(limit_mb) << 20;
    return fits ? SOLVE_IN_MEMORY : SOLVE_LOW_MEMORY;
}

std::uint64_t solve_memory_need(const Material &m, SolveMode mode) {
    if (mode == SOLVE_LOW_MEMORY) return low_memory_work_bytes(material_positions(m));
    // Three work bytes a position and about four for the lists of positions by distance.
    std::uint64_t need = 7 * material_positions(m);
    // Successors cost one byte a position: 1000 positions with successors of 300 and 200 need 7000
    // + 500 = 7500 bytes.
    for (const Material &next : successor_materials(m)) need += material_positions(next);
    return need;
}

std::uint64_t mapped_successor_bytes(const Material &m) {
    std::uint64_t bytes = 0;
    for (const Material &next : successor_materials(m)) bytes += material_positions(next);
    return bytes;
}

SolveStatus run_solve(const SolveOptions &o, std::FILE *out, std::FILE *log, std::string &error) {
    RunState r;
    r.store.folder = o.folder;
    std::vector<Material> todo;
    // The order matters: check_options goes through the list that materials_to_solve fills. All
    // checks come before make_folder, so refused options create no folder.
    if (!check_basics(o, error) || !materials_to_solve(o, todo, error) || !check_options(o, r.store, todo, error))
        return SOLVE_BAD_INPUT;
    if (!make_folder(o.folder, error)) return SOLVE_BAD_INPUT;
    const auto start = std::chrono::steady_clock::now();
    // With a material named, materials_to_solve has left exactly one entry, so front() is valid.
    const SolveStatus status = o.material.empty() ? solve_all(o, r, todo, out, log, error)
                                                  : solve_one_material(o, r, todo.front(), out, log, error);
    if (status != SOLVE_DONE) return status;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Materials found in the folder add no positions here, though the time spent counting them is
    // included, so a resumed run shows a lower rate.
    std::fprintf(out, "solved %llu positions in %.1f s (%.0f positions/s)\n",
                 static_cast<unsigned long long>(r.solved_positions), s, s > 0 ? r.solved_positions / s : 0.0);
    return SOLVE_DONE;
}
