#pragma once
// Derives a set of token catalogs from run statistics.
//
// Each class of windows (class 0 the longest runs) gets one catalog of 256
// tokens:
// - a run of one position for every raw value, so that anything can be
//   encoded;
// - mixed patterns of 2 to 4 positions over raw 0 to 2: all of length 2,
//   those of length 3 when the class has short runs, and the commonest of
//   length 4 in proportion to the share of positions in short runs; in the
//   most mixed classes also patterns of raw 0 and 1 alone: all of length 5
//   and the commonest of length 6;
// - runs of raw 0, 1 and 2, and "breaks" (a run of raw 0 ended by one
//   position of raw 1 or 2), the bytes left shared out in proportion to
//   the square root of how often each kind occurs, their lengths taken at
//   equal steps of the class's length distribution and rounded down to a
//   grid of lengths (every length up to 64, then steps of a fixed ratio);
// - bytes still free go to raw-0 run lengths where the gaps are widest.
// The grid's ratio is the finest that lets the distinct definitions of all
// catalogs fit the pool; the rest of the pool is filled with unreferenced
// reserve definitions, so that the pool has exactly its fixed size.

#include <cstdint>
#include <string>
#include <vector>

#include "egdb/token_catalogs.h"
#include "egdbwrite/run_statistics.h"
#include "egdbwrite/token_definition.h"

struct CatalogDesign {
    std::vector<TokenCatalog> catalogs;
    std::vector<std::uint8_t> pool;
    double grid_ratio = 0;
    std::size_t used_pool = 0;  // bytes of referenced definitions
};

struct CatalogShape {
    int catalogs = 50;
    int raw_values = 4;        // raw values 0 .. raw_values - 1
    std::size_t pool_size = 9877;
};

inline constexpr CatalogShape IDX1_SHAPE{50, 4, 9877};
inline constexpr CatalogShape VMAP_SHAPE{30, 6, 13523};

// The 256 token definitions of one class under a grid ratio.
std::vector<TokenDefinition> design_catalog(const ClassStatistics &s, double grid_ratio, int raw_values);

// The whole set; false with a message when no grid fits the pool.
bool design_catalogs(const std::vector<ClassStatistics> &classes, const CatalogShape &shape, CatalogDesign &out,
                     std::string &error);

// The definition a catalog gives to byte `b`, read back from the pool.
TokenDefinition catalog_token(const TokenCatalogSet &set, int catalog, int b);
