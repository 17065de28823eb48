#pragma once
// Retrograde analysis of one material (both sides to move at once).

#include <string>
#include <vector>

#include "egdbsolve/slice_store.h"

// Solves material `m` (normal form). Every material a move can lead to must
// be loaded in `store`. `values[k]` receives the values of side sides_of(m)[k]
// in index order. False with a message when a successor cannot be valued or
// a distance does not fit a value byte.
bool solve_material(const Material &m, const SliceStore &store, int jobs, std::vector<std::vector<ValueCode>> &values,
                    std::string &error);
