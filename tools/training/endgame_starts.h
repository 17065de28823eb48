#pragma once
// Random quiet endgame positions to start match games from, for measuring
// what an endgame database is worth in play.

#include <cstdint>
#include <string>
#include <vector>

struct EndgameStartOptions {
    int count = 200;
    int min_pieces = 5, max_pieces = 7;
    std::uint64_t seed = 1;
};

// FEN texts of positions with min..max pieces, the two sides differing by at
// most one piece, about one piece in eight a king, no man on its crowning
// row, and no capture for either side. The same options give the same list.
std::vector<std::string> endgame_starts(const EndgameStartOptions &o);
