/*
 * Supplies the evaluation tests with weights, positions and a reference pattern index.
 * install_weights sends weight pairs through a real file in a ScratchFolder into the one object
 * behind test_weights(), which the tests then evaluate with. That object is shared by the whole
 * test program, so weights stay in force until the next install.
 */
#include "eval_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

ScratchFolder::ScratchFolder() {
    std::string templ = (std::filesystem::temp_directory_path() / "tw_eval_XXXXXX").string();
    // mkdtemp replaces the X characters in place, so templ holds the real name afterwards.
    if (!mkdtemp(templ.data())) throw std::runtime_error("cannot create a temp folder");
    dir_ = templ;
}

ScratchFolder::~ScratchFolder() {
    // With an error code a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

LogSink ScratchFolder::sink() const {
    // The lambda shares ownership of the log, so a sink may outlive its folder object.
    return [log = log_](const std::string &line) { *log += line; };
}

std::vector<WeightPair> unit_scale_weights() {
    std::vector<WeightPair> pairs(WEIGHT_PAIRS, WeightPair{0, 0});
    pairs[MEN_TERM] = {5000, 5000};
    return pairs;
}

// The limit may be at most 32767, or the values would not fit 16 bits.
std::vector<WeightPair> random_weights(unsigned seed, int limit) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> value(-limit, limit);
    std::vector<WeightPair> pairs(WEIGHT_PAIRS);
    for (WeightPair &w : pairs) {
        w.opening = static_cast<std::int16_t>(value(rng));
        w.endgame = static_cast<std::int16_t>(value(rng));
    }
    pairs[MEN_TERM] = {5000, 5000};
    return pairs;
}

void install_weights(const ScratchFolder &folder, const std::vector<WeightPair> &pairs) {
    const std::string file = folder.path("weights.bin").string();
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(save_weights(file, pairs), 0);
    ASSERT_EQ(load_weights(file, test_weights(), folder.sink()), 0) << folder.log_text();
}

// Squares are numbered 1 to 50. A king must also be listed under its colour, since the third list
// only sets the king bit.
Position make_position(std::vector<int> black, std::vector<int> white, std::vector<int> kings) {
    Position p;
    for (int n : black) p.black |= SQUARE_MASK[n - 1];
    for (int n : white) p.white |= SQUARE_MASK[n - 1];
    for (int n : kings) p.kings |= SQUARE_MASK[n - 1];
    return p;
}

namespace {

// Places `count` pieces of `colour` on free squares; men avoid their crowning row.
void place(Position &p, int colour, int count, double king_chance, std::mt19937 &rng) {
    std::uniform_int_distribution<int> square(0, 49);
    std::bernoulli_distribution king(king_chance);
    // Draws again when the square is taken or a man would stand on its crowning row. There must be
    // enough room, or the loop would not end; two sides of 20 leave 10 squares free.
    while (count > 0) {
        const int i = square(rng);
        const Bitboard bit = SQUARE_MASK[i];
        if ((p.black | p.white) & bit) continue;
        const bool crowned = king(rng);
        const bool crowning_row = colour == BLACK ? i >= 45 : i < 5;
        if (crowning_row && !crowned) continue;
        colour_set(p, colour) |= bit;
        if (crowned) p.kings |= bit;
        --count;
    }
}

}  // namespace

Position random_middle_game(std::mt19937 &rng) {
    std::uniform_int_distribution<int> men(8, 20);
    std::bernoulli_distribution with_kings(0.2);
    Position p;
    const double king_chance = with_kings(rng) ? 0.1 : 0.0;
    place(p, BLACK, men(rng), king_chance, rng);
    place(p, WHITE, men(rng), king_chance, rng);
    return p;
}

Position random_ending(std::mt19937 &rng) {
    std::uniform_int_distribution<int> pieces(1, 7);
    std::uniform_real_distribution<double> king_chance(0.0, 1.0);
    Position p;
    place(p, BLACK, pieces(rng), king_chance(rng), rng);
    place(p, WHITE, pieces(rng), king_chance(rng), rng);
    return p;
}

// Square n goes to 51 - n, so applying it twice gives the original back.
Position colour_reversed(const Position &p) {
    auto turn = [](Bitboard b) {
        Bitboard r = 0;
        for (int i = 0; i < 50; ++i)
            if (b & SQUARE_MASK[i]) r |= SQUARE_MASK[49 - i];
        return r;
    };
    return Position{turn(p.white), turn(p.black), turn(p.kings)};
}

int plain_pattern_index(int side, int region, const Position &p) {
    static const int REGION0[12] = {1, 2, 6, 7, 11, 12, 16, 17, 21, 22, 26, 27};
    const Bitboard own = colour_set(p, side) & ~p.kings, other = colour_set(p, side ^ 1) & ~p.kings;
    int index = 0;
    for (int k = 0; k < 12; ++k) {
        const int square = side == BLACK ? REGION0[k] + region : 51 - (REGION0[k] + region);
        const Bitboard bit = SQUARE_MASK[square - 1];
        // Base 3 with digits -1, 0 and 1, so the index runs from -265720 to 265720 and callers
        // must add an offset. An own man on the first square counts 3^11 = 177147, on the last 1.
        // Kings count as empty.
        index = 3 * index + ((own & bit) ? 1 : (other & bit) ? -1 : 0);
    }
    return index;
}

EvalWeights &test_weights() {
    static EvalWeights weights;
    return weights;
}
