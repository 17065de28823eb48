#pragma once
// Which files a win/loss/draw set has and which slices each holds, in order.
//
// Counts up to 5 pieces are kept in one file per count ("db2" .. "db5"),
// 6 pieces and more in one file per material ("db6-2130": 2 black men and
// a black king against 3 white men). Materials are listed with the number
// of black pieces rising (black, the stronger side, has at least as many
// as white and at most 5), then the black kings rising, then the white
// kings rising; with equal numbers only white kings up to the black kings.
// Within a material the slice with black to move comes first, then the one
// with white to move (none when both sides have the same material), each
// cut into its subslices in order.

#include <string>
#include <vector>

#include "egdbsolve/slice_catalogue.h"

struct SetFile {
    std::string base;  // "db4", "db6-2130"
    int pieces = 0;
    std::vector<SliceId> slices;
};

inline constexpr int LARGEST_ONE_FILE_COUNT = 5;

// The materials of `pieces` pieces in file order.
std::vector<Material> file_order_materials(int pieces);

// The files of the set of 2 to `pieces` pieces, smaller counts first.
std::vector<SetFile> set_files(int pieces);
