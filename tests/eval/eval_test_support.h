#pragma once
// Shared helpers of the evaluation tests: a private folder for weights files
// and logs, weight arrays loaded through real files, random positions.

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board/position.h"
#include "eval/weights.h"
#include "platform/log_sink.h"

// A fresh folder under the system temp folder, removed on destruction, and
// a log that keeps the lines written to its sink.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    std::filesystem::path path(const std::string &name) const { return dir_ / name; }
    LogSink sink() const;
    std::string log_text() const { return *log_; }

private:
    std::filesystem::path dir_;
    std::shared_ptr<std::string> log_ = std::make_shared<std::string>();
};

// All pairs 0 except the men pair (5000, 5000), which normalises with scale 1.
std::vector<WeightPair> unit_scale_weights();
// Random pairs in -limit..limit everywhere, the men pair (5000, 5000).
std::vector<WeightPair> random_weights(unsigned seed, int limit);
// Writes the pairs into the folder as a weights file and loads it; fails the
// test when loading fails.
void install_weights(const ScratchFolder &folder, const std::vector<WeightPair> &pairs);

// Position from square lists, e.g. make_position({1, 2}, {50}, {1}).
Position make_position(std::vector<int> black, std::vector<int> white, std::vector<int> kings);

// Legal random positions: middle games with many men, or endings with few
// pieces and kings on one or both sides.
Position random_middle_game(std::mt19937 &rng);
Position random_ending(std::mt19937 &rng);

// The pattern index read square by square from its definition: Black's
// region r is squares 1,2,6,7,...,26,27 moved r columns right; White sees
// square 51 - n; own man +1, opponent man -1, digits most significant first.
int plain_pattern_index(int side, int region, const Position &p);

// Turned half round with the colours exchanged.
Position colour_reversed(const Position &p);

// The weights the evaluation tests load and evaluate with.
EvalWeights &test_weights();
