#pragma once
// The slices a database of n pieces holds and the order they are solved in.

#include <string>
#include <vector>

#include "egdb/material.h"

struct SliceId {
    Material material;
    int side = 0;
};

// Materials in normal form with `pieces` pieces, at least one and at most 5 a
// side, in solving order: fewer men first, since a man that crowns leads to
// a material with one man less and the same count.
std::vector<Material> materials_with(int pieces);

// Every material of 2 .. pieces pieces in solving order.
std::vector<Material> materials_up_to(int pieces);

// Both sides to move, or black alone when both sides have the same material.
std::vector<int> sides_of(const Material &m);

// "2110" for 2 black men, 1 black king, 1 white man.
std::string material_name(const Material &m);
// "2110b.raw": the raw value file of a slice.
std::string raw_file_name(const SliceId &s);
inline const char *side_name(int side) { return side == 0 ? "black" : "white"; }

// The materials a move can lead to from `m` (captures and crowning), in
// normal form, `m` itself left out.
std::vector<Material> successor_materials(const Material &m);
