#pragma once
// Match totals and the Elo difference they imply.

#include <string>

struct MatchScore {
    int wins = 0, draws = 0, losses = 0;  // for A
    int games() const { return wins + draws + losses; }
};

struct EloEstimate {
    double score;      // fraction of the points for A, 0..1
    double elo;        // -400 log10(1 / score - 1)
    double interval;   // half-width of the 95% interval, in Elo
};

// The score's standard error comes from the spread of the game results
// (1, 1/2, 0) around the mean; the interval is the Elo distance between
// score - 1.96 se and score + 1.96 se, halved. A score of 0 or 1 is taken
// as half a point from the edge so that the figures stay finite.
EloEstimate elo_estimate(const MatchScore &m);

// "match: <w>-<d>-<l> for A, score <percent>%, elo <difference> +/- <interval>"
std::string match_line(const MatchScore &m);
