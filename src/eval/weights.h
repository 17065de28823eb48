#pragma once
// The evaluation weights: one pair (opening, endgame) per pattern of four
// 12-square region tables, then the five single terms. Loaded once at
// start-up, read-only while searching.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/log_sink.h"

struct WeightPair {
    std::int16_t opening;
    std::int16_t endgame;
};

inline constexpr int PATTERN_PAIRS = 531441;                   // 3^12 arrangements of a region
inline constexpr int PATTERN_CENTRE = 265720;                  // (3^12 - 1) / 2: entry of index 0
inline constexpr int WEIGHT_PAIRS = 4 * PATTERN_PAIRS + 5;     // 2,125,769
inline constexpr long WEIGHTS_FILE_SIZE = 4L * WEIGHT_PAIRS;   // 8,503,076 bytes
inline constexpr const char *WEIGHTS_FILE_NAME = "weights.bin";

// Positions of the single terms in the array, after the four pattern tables.
enum WeightTerm : int {
    BALANCE_TERM = 4 * PATTERN_PAIRS,
    TEMPO_TERM,
    MEN_TERM,
    KINGS_TERM,
    HAS_KINGS_TERM,
};

// A whole set of weights (normalised), as an engine evaluates with it.
// Several engines of one process may share one set; it is read-only once loaded.
class EvalWeights {
public:
    EvalWeights();
    ~EvalWeights();
    EvalWeights(const EvalWeights &) = delete;
    EvalWeights &operator=(const EvalWeights &) = delete;

    const WeightPair &operator[](int i) const { return pairs_[i]; }
    WeightPair &operator[](int i) { return pairs_[i]; }
    const WeightPair *begin() const { return pairs_; }
    const WeightPair *end() const { return pairs_ + WEIGHT_PAIRS; }
    // Pair of pattern table `region` for pattern index -265,720..265,720.
    const WeightPair &pattern(int region, int index) const {
        return pairs_[region * PATTERN_PAIRS + PATTERN_CENTRE + index];
    }
    void assign(const std::vector<WeightPair> &pairs);

private:
    WeightPair *pairs_;  // WEIGHT_PAIRS entries, on huge pages where the kernel grants them
};

// Reads "weights.bin" from the working folder (or the given file), normalises
// it into `weights` and checks the region tables. Returns 0 on success; 1
// when the file cannot be opened, has the wrong size or cannot be normalised
// (each with a line in `log`). On failure `weights` is left as it was.
int load_weights(EvalWeights &weights, const LogSink &log);
int load_weights(const std::string &path, EvalWeights &weights, const LogSink &log);

// The value of one man blended at phase 47, in evaluation units before
// normalisation: round(((A - B) * 47 + B * 80) / 4000), halves away from zero.
int men_divisor(WeightPair men);

// Scales every value by 100 / men_divisor so that a man is worth 100.
// Returns 1 (and leaves the values alone) when the divisor is 0.
int normalise_weights(std::vector<WeightPair> &pairs);

// Little-endian file image of a whole weight array and back.
std::vector<unsigned char> weights_to_bytes(const std::vector<WeightPair> &pairs);
std::vector<WeightPair> weights_from_bytes(const std::vector<unsigned char> &bytes);

// Writes a weights file; returns 0 on success, 1 when it cannot be written
// (an older file of that name is then left as it was).
int save_weights(const std::string &path, const std::vector<WeightPair> &pairs);
