/*
 * Turns runs of values into the data bytes and index text of a small moves-to-conversion file
 * pair, and can expand the same runs to one value per position. One Encoder takes the subslices in
 * turn and appends to a shared buffer. While bytes go in, it notes the position reached at each
 * later unit boundary, and the index entry is written from those notes once the subslice's bytes
 * are complete.
 */
#include "mtc_test_files.h"

#include <cstdio>
#include <random>
#include <stdexcept>

#include "egdb/mtc_tokens.h"

namespace mtctest {

namespace {

// The run byte of the longest run of at most `n` positions.
std::uint8_t longest_run_byte(std::uint64_t n) {
    int best = 0;
    for (int b = 0; b < MTC_RUN_TOKENS; ++b)
        if (mtc_run_length(static_cast<std::uint8_t>(b)) <= n && mtc_run_length(static_cast<std::uint8_t>(b)) > mtc_run_length(static_cast<std::uint8_t>(best)))
            best = b;
    return static_cast<std::uint8_t>(best);
}

class Encoder {
public:
    explicit Encoder(std::size_t leading) { out_.data.assign(leading, 0); }

    void encode(const SubsliceData &d) {
        // A subslice begins at the very next byte, even in the middle of a unit, while its
        // positions count from 0 again.
        first_ = out_.data.size();
        starts_.clear();
        pos_ = 0;
        for (const Run &r : d.runs) add_run(r);
        write_index(d);
    }

    WrittenFile result() const { return out_; }

private:
    void put(std::uint8_t byte) {
        const std::size_t at = out_.data.size();
        // Records the position count before the unit's first byte is added. The subslice's own
        // first byte is left out even on a boundary, because the header already gives that place.
        if (at != first_ && at % MTC_UNIT_SIZE == 0) starts_.push_back(pos_);
        out_.data.push_back(byte);
        pos_ += mtc_run_length(byte);
    }

    void add_run(const Run &r) {
        if (r.value == MTC_NO_DISTANCE) {
            for (std::uint64_t left = r.length; left > 0;) {
                const std::uint8_t b = longest_run_byte(left);
                put(b);
                left -= mtc_run_length(b);
            }
            return;
        }
        if (r.value < 0 || r.value > 322 || r.value % 2) throw std::runtime_error("not a distance");
        // Distance bytes follow the run bytes: value 0 gives MTC_RUN_TOKENS and 322 gives
        // MTC_RUN_TOKENS + 161.
        for (std::uint64_t i = 0; i < r.length; ++i) put(static_cast<std::uint8_t>(MTC_RUN_TOKENS + r.value / 2));
    }

    // The header, the first unit and its offset, the comments after the
    // first unit start, and the unit starts five to a line.
    void write_index(const SubsliceData &d) {
        char line[160];
        std::snprintf(line, sizeof line, "BASE%d,%d,%d,%d,%d,%c:%zu/%zu\n", d.material.bm, d.material.bk,
                      d.material.wm, d.material.wk, d.subslice, d.side == BLACK ? 'b' : 'w', first_ / MTC_UNIT_SIZE,
                      first_ % MTC_UNIT_SIZE);
        std::string &text = out_.index_text;
        text += line;
        std::size_t comment = 0;
        for (std::size_t i = 0; i < starts_.size(); ++i) {
            // Needs a second unit start. With fewer, the loop at the end writes all the comments.
            if (i == 1 && comment < d.comments.size()) text += d.comments[comment++] + "\n";
            text += std::to_string(starts_[i]);
            text += i % 5 == 4 || i + 1 == starts_.size() ? "\n" : " ";
        }
        while (comment < d.comments.size()) text += d.comments[comment++] + "\n";
    }

    WrittenFile out_;
    std::size_t first_ = 0;
    std::uint64_t pos_ = 0;
    std::vector<std::uint64_t> starts_;
};

}  // namespace

WrittenFile encode_file(const std::vector<SubsliceData> &subslices, std::size_t leading_bytes) {
    Encoder e(leading_bytes);
    for (const SubsliceData &d : subslices) e.encode(d);
    return e.result();
}

void write_file(const std::string &dir, const std::string &base, const WrittenFile &f) {
    const std::string prefix = dir + "/" + base;
    std::FILE *index = std::fopen((prefix + ".idx_mtc").c_str(), "wb");
    std::fwrite(f.index_text.data(), 1, f.index_text.size(), index);
    std::fclose(index);
    std::FILE *data = std::fopen((prefix + ".cpr_mtc").c_str(), "wb");
    std::fwrite(f.data.data(), 1, f.data.size(), data);
    std::fclose(data);
}

std::vector<std::int16_t> expand(const std::vector<Run> &runs) {
    std::vector<std::int16_t> out;
    for (const Run &r : runs) out.insert(out.end(), r.length, static_cast<std::int16_t>(r.value));
    return out;
}

std::vector<Run> random_runs(std::uint64_t n, std::uint32_t seed, std::uint64_t longest_gap) {
    // The raw generator output is used without a distribution, so a seed gives the same runs with
    // every standard library.
    std::mt19937 rng(seed);
    std::vector<Run> out;
    std::uint64_t done = 0;
    while (done < n) {
        Run r;
        if (rng() % 3 == 0) {
            // The modulo needs a `longest_gap` of at least 1.
            r.length = 1 + rng() % longest_gap;
            r.value = MTC_NO_DISTANCE;
        } else {
            r.length = 1 + rng() % 40;
            r.value = 2 * static_cast<int>(rng() % 162);
        }
        // Cuts the last run so that the lengths add up to exactly n.
        r.length = std::min(r.length, n - done);
        done += r.length;
        out.push_back(r);
    }
    return out;
}

}  // namespace mtctest
