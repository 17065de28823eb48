/*
 * Writes a distance-to-win set as pairs of index and data files, one pair at a time. Slices are
 * loaded, cut into subslices and encoded on several threads; a single thread then lays the results
 * end to end in slice order, which fixes each subslice's place and builds its index record
 * alongside. write_pair holds both files complete in memory before it touches either on disk. The
 * summary collects names, sizes and CRCs as pairs are finished, and print_dtw_crc_rows reads it
 * afterwards.
 */
#include "egdbwrite/dtw_writer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <span>
#include <thread>

#include "egdb/position_index.h"
#include "egdbwrite/dtw_encode.h"
#include "egdbwrite/dtw_index.h"
#include "egdbwrite/dtw_symbols.h"
#include "egdbwrite/file_output.h"
#include "egdbwrite/write_plan.h"
#include "egdbwrite/written_pair.h"
#include "egdbwrite/set_layout.h"

namespace {

namespace fs = std::filesystem;

// What a worker thread hands back for one slice. A failure travels in `error`, to be reported once
// the threads have been joined.
struct SliceResult {
    std::uint64_t positions = 0;
    std::vector<EncodedDtwSubslice> subslices;
    std::string error;
};

SliceResult encode_slice(const std::string &from, const SliceId &slice) {
    SliceResult r;
    std::vector<std::uint16_t> symbols;
    if (!load_dtw_symbols(from, slice, symbols, r.error)) return r;
    r.positions = symbols.size();
    const std::uint64_t count = subslice_count(slice.material, DTW_SUBSLICE_SIZE);
    for (std::uint64_t k = 0; k < count; ++k) {
        const std::uint64_t begin = k * DTW_SUBSLICE_SIZE;
        // The last subslice may be shorter than the rest.
        const std::uint64_t end = std::min<std::uint64_t>(symbols.size(), begin + DTW_SUBSLICE_SIZE);
        r.subslices.push_back(encode_dtw_subslice(std::vector<std::uint16_t>(symbols.begin() + static_cast<long>(begin),
                                                                             symbols.begin() + static_cast<long>(end))));
    }
    return r;
}

// Encodes the slices of a file on `jobs` threads; the results do not depend
// on the number of threads.
std::vector<SliceResult> encode_file(const std::string &from, const SetFile &file, int jobs) {
    // Sized before the threads start, so that the vector does not move while they write into it.
    std::vector<SliceResult> results(file.slices.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // The atomic counter gives each index to one thread, which alone writes that result; no
        // lock is needed.
        for (std::size_t i; (i = next++) < results.size();) results[i] = encode_slice(from, file.slices[i]);
    };
    std::vector<std::thread> threads;
    // The calling thread works too, so counting starts at 1: 4 jobs on 3 slices start 2 extra
    // threads.
    for (int j = 1; j < std::min<int>(jobs, static_cast<int>(results.size())); ++j) threads.emplace_back(work);
    work();
    for (std::thread &t : threads) t.join();
    return results;
}

// Splits words by shifts, so the file is little-endian on any host.
void append_words(std::string &data, const std::vector<std::uint32_t> &words) {
    for (std::uint32_t w : words)
        for (int i = 0; i < 4; ++i) data += static_cast<char>(w >> (8 * i) & 0xff);
}

int write_pair(const WriteOptions &o, const SetFile &file, std::FILE *log, WriteSummary &summary, std::string &error) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::vector<SliceResult> results = encode_file(o.from, file, o.jobs);
    std::string index, data;
    std::uint64_t positions = 0, miniblock = 0;  // the next free miniblock of the data file
    for (std::size_t i = 0; i < results.size(); ++i) {
        const SliceResult &r = results[i];
        // Results are checked in slice order, so with several failures the earliest slice is
        // reported whatever the thread timing. This comes before any file is removed, so bad input
        // leaves the old pair in place.
        if (!r.error.empty()) return error = r.error, 2;
        positions += r.positions;
        for (std::size_t k = 0; k < r.subslices.size(); ++k) {
            const EncodedDtwSubslice &e = r.subslices[k];
            const std::uint64_t m = e.packed.positions.size();
            DtwPlacement place;
            place.start_block = static_cast<std::uint32_t>(miniblock / DTW_MINIBLOCKS_PER_BLOCK);
            place.first_miniblock = static_cast<std::uint16_t>(miniblock % DTW_MINIBLOCKS_PER_BLOCK);
            // Blocks are counted from the first to the last one touched: 5 miniblocks from number
            // 6 are 6 to 10, so they start in block 0 at miniblock 6 and touch 10 / 8 - 0 + 1 = 2
            // blocks.
            place.block_count = static_cast<std::uint32_t>((miniblock + m - 1) / DTW_MINIBLOCKS_PER_BLOCK - place.start_block + 1);
            append_dtw_record(index, file.slices[i], static_cast<std::uint16_t>(k), e.alphabet, e.codes, place,
                              e.packed.positions);
            append_words(data, e.packed.words);
            // Runs on across subslices and slices without gaps, so neighbours may share a block.
            // It must move in step with the words appended to `data`.
            miniblock += m;
        }
    }
    // Padding comes just once, at the end of the file: 11 miniblocks are 5632 bytes and grow to
    // 8192.
    data.resize((data.size() + DTW_BLOCK_BYTES - 1) / DTW_BLOCK_BYTES * DTW_BLOCK_BYTES, '\0');
    const std::string base = (fs::path(o.out) / file.base).string();
    // The index file is renamed last. An older one goes first, so that a write
    // failing half-way leaves no pair that looks whole to a resumed write.
    std::error_code ec;
    fs::remove(base + ".idx_dtw", ec);
    if (ec) return error = "cannot remove " + base + ".idx_dtw: " + ec.message(), 1;
    if (!write_whole_file(base + ".cpr_dtw", data.data(), data.size(), error)) return 1;
    if (!write_whole_file(base + ".idx_dtw", index.data(), index.size(), error)) return 1;
    // The CRCs are taken from the bytes in memory, not read back from disk, and are entered only
    // after both writes have succeeded.
    summary.files.push_back({file.base + ".idx_dtw", crc_of_bytes(index.data(), index.size()), index.size()});
    summary.files.push_back({file.base + ".cpr_dtw", crc_of_bytes(data.data(), data.size()), data.size()});
    summary.positions += positions;
    summary.data_bytes += data.size();
    summary.index_bytes += index.size();
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::fprintf(log, "%s: %llu positions, %zu data bytes (%.1f positions a byte), %zu index bytes, %.1f s\n",
                 file.base.c_str(), static_cast<unsigned long long>(positions), data.size(),
                 data.empty() ? 0.0 : static_cast<double>(positions) / static_cast<double>(data.size()), index.size(),
                 secs);
    std::fflush(log);
    return 0;
}

}  // namespace

int write_dtw_set(const WriteOptions &o, std::FILE *log, WriteSummary &summary, std::string &error) {
    WritePlan plan;
    // Any status but 0 from the plan is passed on unchanged, before a pair is looked at.
    if (const int status = plan_write(o, plan, error)) return status;
    summary.pieces = plan.pieces;
    for (const SetFile &file : plan.files) {
        // A pair that is kept is not encoded again. The summary is handed over here as well as to
        // write_pair.
        const PairState state = keep_written_pair(o, file, ".idx_dtw", ".cpr_dtw", log, summary, error);
        if (state == PairState::UNREADABLE) return 1;
        if (state == PairState::KEPT) continue;
        // The first failure stops the whole set; pairs finished before it stay on disk.
        if (const int status = write_pair(o, file, log, summary, error)) return status;
    }
    return 0;
}

void print_dtw_crc_rows(const WriteSummary &s, std::FILE *out) {
    std::fprintf(out, "detection rows (pieces, index file, kind, CRC-32):\n");
    // Goes from the largest piece count down to 2. A count whose detection file is not in the
    // summary prints no row.
    for (int n = s.pieces; n >= 2; --n) {
        const std::string name = detection_file(n, ".idx_dtw");
        for (const WrittenFile &f : s.files)
            if (f.name == name) std::fprintf(out, "    {%d, \"%s\", 5, 0x%08x},\n", n, name.c_str(), f.crc);
    }
    std::fprintf(out, "known CRC rows (file, CRC-32):\n");
    for (const WrittenFile &f : s.files) std::fprintf(out, "    {\"%s\", 0x%08x},\n", f.name.c_str(), f.crc);
}
