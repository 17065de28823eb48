/*
 * Writes the win/loss/draw set, one pair of index and data files at a time. After planning,
 * write_set goes through the files and skips pairs that can be kept. For the others, write_pair
 * loads each slice, splits it into subslices and sorts out those with a single value, which need
 * only an index mark. The rest are encoded together, and only then can the index be written,
 * because it names the blocks where they landed. Results collect in the summary, from which the
 * CRC rows are printed.
 */
#include "egdbwrite/set_writer.h"

#include <chrono>
#include <filesystem>

#include "egdb/db_catalogue.h"
#include "egdb/position_index.h"
#include "egdbwrite/block_encoder.h"
#include "egdbwrite/file_output.h"
#include "egdbwrite/write_plan.h"
#include "egdbwrite/written_pair.h"
#include "egdbwrite/index_text.h"
#include "egdbwrite/set_layout.h"
#include "egdbwrite/stored_values.h"

namespace {

namespace fs = std::filesystem;

// A subslice in file order: one value, or runs for the data file.
struct Entry {
    SliceId slice;
    std::uint64_t subslice = 0;
    std::uint8_t single = 0;  // the one value, or 0 when the runs are stored
    // Means something only when single is 0.
    std::size_t data = 0;     // index into the data subslices
};

// The one value of a subslice whose looked-up positions all have the same
// value (a draw when none is looked up), or 0.
std::uint8_t single_value(const std::vector<ValueRun> &runs) {
    // STORED_FREE here stands for no value seen yet. Runs of it are passed over below, so free and
    // win runs together still give a win.
    std::uint8_t one = STORED_FREE;
    for (const ValueRun &r : runs) {
        if (r.value == STORED_FREE || r.value == one) continue;
        if (one != STORED_FREE) return 0;
        one = r.value;
    }
    return one == STORED_FREE ? STORED_DRAW : one;
}

// Returns 0 when done, 2 when the values cannot be loaded and 1 when a file cannot be replaced or
// written.
int write_pair(const WriteOptions &o, const SetFile &file, std::FILE *log, WriteSummary &summary,
               const std::vector<EncoderCatalog> &catalogs, std::string &error) {
    const auto t0 = std::chrono::steady_clock::now();
    // Entries cover every subslice, while runs holds only those for the data file. If the second
    // and fourth of four subslices are mixed, they get data 0 and 1, matching the order of the
    // encoded layouts.
    std::vector<Entry> entries;
    std::vector<std::vector<ValueRun>> runs;
    std::uint64_t positions = 0;
    for (const SliceId &slice : file.slices) {
        // Declared inside the loop so that the full values of one slice are released before the
        // next is loaded; only the runs stay.
        std::vector<std::uint8_t> values;
        if (!load_stored_values(o.from, slice, o.jobs, values, error)) return 2;
        positions += values.size();
        const std::uint64_t count = subslice_count(slice.material, WLD_SUBSLICE_SIZE);
        for (std::uint64_t k = 0; k < count; ++k) {
            const std::uint64_t begin = k * WLD_SUBSLICE_SIZE;
            // The last subslice of a slice may be shorter than the rest.
            const std::uint64_t end = std::min<std::uint64_t>(values.size(), begin + WLD_SUBSLICE_SIZE);
            std::vector<ValueRun> r = value_runs(std::span(values).subspan(begin, end - begin));
            if (const std::uint8_t one = single_value(r)) {
                entries.push_back({slice, k, one, 0});
            } else {
                // The index is taken before the push below, so it is the place the runs are about
                // to get.
                entries.push_back({slice, k, 0, runs.size()});
                runs.push_back(std::move(r));
            }
        }
    }
    // All subslices go in one call because one may start in the block where the previous one
    // ended.
    const EncodedFile encoded = encode_subslices(runs, catalogs, o.jobs);
    std::string index;
    for (const Entry &e : entries) {
        if (e.single != 0)
            append_single_value(index, e.slice, e.subslice, e.single);
        else
            append_blocks(index, e.slice, e.subslice, encoded.layouts[e.data]);
    }
    const std::string base = (fs::path(o.out) / file.base).string();
    // The index file is renamed last. An older one goes first, so that a write
    // failing half-way leaves no pair that looks whole to a resumed write.
    std::error_code ec;
    // Removing a file that does not exist is no error here, so a first write passes.
    fs::remove(base + ".idx1", ec);
    if (ec) return error = "cannot remove " + base + ".idx1: " + ec.message(), 1;
    if (!write_whole_file(base + ".cpr1", encoded.data.data(), encoded.data.size(), error)) return 1;
    if (!write_whole_file(base + ".idx1", index.data(), index.size(), error)) return 1;
    // The summary is changed only once both files are in place, so a failed pair adds nothing to
    // it.
    summary.files.push_back({file.base + ".idx1", crc_of_bytes(index.data(), index.size()), index.size()});
    summary.files.push_back({file.base + ".cpr1", crc_of_bytes(encoded.data.data(), encoded.data.size()), encoded.data.size()});
    summary.positions += positions;
    summary.data_bytes += encoded.data.size();
    summary.index_bytes += index.size();
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // A file of single-value subslices alone has no data bytes, so the ratio is given as 0 instead
    // of dividing by zero.
    std::fprintf(log, "%s: %llu positions, %zu data bytes (%.1f positions a byte), %zu index bytes, %.1f s\n",
                 file.base.c_str(), static_cast<unsigned long long>(positions), encoded.data.size(),
                 encoded.data.empty() ? 0.0 : static_cast<double>(positions) / encoded.data.size(), index.size(), secs);
    std::fflush(log);
    return 0;
}

}  // namespace

std::string detection_file(int pieces, const std::string &suffix) {
    return detection_file_name(pieces, LARGEST_ONE_FILE_COUNT, suffix);
}

int write_set(const WriteOptions &o, std::FILE *log, WriteSummary &summary, std::string &error) {
    WritePlan plan;
    if (const int status = plan_write(o, plan, error)) return status;
    summary.pieces = plan.pieces;
    // The encoder tables are built once and shared by every file, as building them goes through
    // all bytes of all catalogs.
    const std::vector<EncoderCatalog> catalogs = encoder_catalogs(idx1_catalogs());
    for (const SetFile &file : plan.files) {
        const PairState state = keep_written_pair(o, file, ".idx1", ".cpr1", log, summary, error);
        // An unreadable pair stops the whole run rather than being written again.
        if (state == PairState::UNREADABLE) return 1;
        if (state == PairState::KEPT) continue;
        // The first failure ends the run. Pairs finished before it stay on disk.
        if (const int status = write_pair(o, file, log, summary, catalogs, error)) return status;
    }
    return 0;
}

void print_crc_rows(const WriteSummary &s, std::FILE *out) {
    std::fprintf(out, "detection rows (pieces, index file, kind, CRC-32):\n");
    // Rows run from the largest count down. A count whose detection file is not in the summary
    // gets no row.
    for (int n = s.pieces; n >= 2; --n) {
        const std::string name = detection_file(n);
        for (const WrittenFile &f : s.files)
            if (f.name == name) std::fprintf(out, "    {%d, \"%s\", 4, 0x%08x},\n", n, name.c_str(), f.crc);
    }
    std::fprintf(out, "known CRC rows (file, CRC-32):\n");
    for (const WrittenFile &f : s.files) std::fprintf(out, "    {\"%s\", 0x%08x},\n", f.name.c_str(), f.crc);
}
