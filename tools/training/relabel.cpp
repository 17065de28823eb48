/*
 * Picks quiet positions out of recorded games and gives each a new score from an engine search.
 * The records are thinned first and cut into shares afterwards, so that the shares of a series all
 * number the same list. What is left is dealt to the jobs in strides, and each job writes its
 * scores straight back into `out`. The series text carries the settings that decide the labels, so
 * that shares can be matched later.
 */
#include "training/relabel.h"

#include <algorithm>
#include <cstdio>

#include "platform/parallel_jobs.h"
#include "training/share_file.h"
#include "training/trainer.h"

namespace {

// Items shard, shard + shards, ... of `all`.
std::vector<TrainingRecord> share_of(const std::vector<TrainingRecord> &all, int shard, int shards) {
    // Of 10 items, shard 1 of 4 takes items 1, 5 and 9; a shard at or past the end takes none.
    std::vector<TrainingRecord> out;
    for (std::size_t i = static_cast<std::size_t>(shard); i < all.size(); i += static_cast<std::size_t>(shards))
        out.push_back(all[i]);
    return out;
}

}  // namespace

std::vector<TrainingRecord> positions_to_relabel(const std::vector<TrainingRecord> &in, int every) {
    std::vector<TrainingRecord> out;
    int game = -1;
    long seen = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const TrainingRecord &r = in[i];
        // Records of one game follow each other; a new game number starts
        // the count again. Files are not told apart: when the first game of
        // a file has the number of the last game before it, the count goes on.
        if (i == 0 || r.game != game) game = r.game, seen = 0;
        if (!is_quiet(r.position)) continue;
        // The count moves on for each quiet position, kept or not: with `every` 3, quiet positions
        // 0, 3 and 6 of a game are kept. `every` must not be 0 here; relabel() raises it to at
        // least 1.
        if (seen++ % every == 0) out.push_back(r);
    }
    return out;
}

std::string relabel_series(const RelabelOptions &o, std::uint32_t weights_crc, const std::vector<TrainingRecord> &in) {
    const std::vector<unsigned char> bytes = training_file_bytes(in);
    char text[256];
    // `every` has the same floor of 1 as in relabel(), so 0 and 1 name one series. The shard and
    // the number of jobs stay out, as they do not change a label.
    std::snprintf(text, sizeof text, "weights-crc32=%08x depth=%d seconds=%g every=%d data-crc32=%08x data-records=%zu",
                  static_cast<unsigned>(weights_crc), o.budget.depth, o.budget.seconds, std::max(1, o.every),
                  static_cast<unsigned>(bytes_crc32(bytes.data(), bytes.size())), in.size());
    // Series searched with the weights alone keep the text they always had.
    if (o.network) return std::string(text) + " network-crc32=" + crc_text(o.network_crc);
    return text;
}

bool relabel(const RelabelOptions &o, const std::vector<TrainingRecord> &in, std::vector<TrainingRecord> &out,
             RelabelSummary &summary, std::string &error) {
    const std::shared_ptr<const EvalWeights> weights = read_normalised_weights(o.weights, o.log);
    if (!weights) {
        error = "cannot read the weights " + o.weights;
        return false;
    }
    out = positions_to_relabel(in, std::max(1, o.every));
    summary = {};
    // Taken before the cut, so each share reports the length of the whole series.
    summary.series = static_cast<long>(out.size());
    if (o.shards > 1) out = share_of(out, o.shard, o.shards);
    summary.read = static_cast<long>(in.size());
    for (const TrainingRecord &r : in) summary.quiet += is_quiet(r.position);
    summary.searched = static_cast<long>(out.size());
    // At least 1 even for an empty list, since `jobs` is also the stride of the loop below.
    const int jobs = std::max(1, std::min<int>(o.jobs, static_cast<int>(out.size())));
    const auto work = [&](int job) {
        const std::unique_ptr<Engine> engine = make_player_engine(weights);
        if (o.network) engine->set_network(o.network);
        for (std::size_t i = static_cast<std::size_t>(job); i < out.size(); i += static_cast<std::size_t>(jobs)) {
            engine->clear_table();
            GameLine line;
            line.positions = {out[i].position};
            line.sides = {out[i].side};
            line.reversible = {0};
            // Only the score is replaced; the game's number and result stay. No lock is needed: no
            // two jobs visit the same i, and `out` keeps its size while they run.
            out[i].score = engine_answer(*engine, line, o.budget).score;
            if (o.progress && (i + 1) % 10000 == 0) std::fprintf(stderr, "relabel: %zu of %zu\n", i + 1, out.size());
        }
        return true;
    };
    if (!out.empty() && !run_jobs(jobs, work)) {
        error = "a relabel job failed (cannot start its engine)";
        return false;
    }
    return true;
}
