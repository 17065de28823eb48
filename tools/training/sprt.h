#pragma once
// The sequential probability ratio test of a match between two players:
// after each finished pair of games (one opening, colours exchanged) it
// says whether A is stronger than B by about elo1 (H1), by no more than
// elo0 (H0), or whether the games so far cannot tell yet.

#include <array>
#include <string>

// Finished game pairs by A's points in the pair: 0, 1/2, 1, 3/2 and 2.
struct PairCounts {
    std::array<int, 5> by_half_points{};
    int pairs() const;
};

struct SprtTest {
    double elo0 = 0, elo1 = 5;       // logistic Elo of A over B under H0 and H1
    double alpha = 0.05, beta = 0.05;  // the errors of the first and second kind
};

// The test stops when the log-likelihood ratio falls to `lower` (H0) or
// reaches `upper` (H1).
struct SprtBounds {
    double lower, upper;
};

enum class SprtVerdict { UNDECIDED, H0, H1 };

SprtBounds sprt_bounds(const SprtTest &t);

// The log-likelihood ratio of H1 against H0 over the pairs, 0 with none.
double sprt_llr(const PairCounts &pairs, const SprtTest &t);

SprtVerdict sprt_verdict(double llr, const SprtBounds &bounds);

// "sprt: pairs 0: <n>, 0.5: <n>, 1: <n>, 1.5: <n>, 2: <n>; llr <x> in [<lower>, <upper>]; <decision>",
// the decision "H1 accepted", "H0 accepted" or "no decision after <games> games".
std::string sprt_line(const PairCounts &pairs, const SprtTest &t, int games);

// "llr <x> (<lower>, <upper>)" for the progress line of a game.
std::string sprt_progress(const PairCounts &pairs, const SprtTest &t);
