#pragma once
// Turning a position and its side to move into the slice, subslice and
// offset a database keeps its value under.

#include <cstdint>

#include "egdb/material.h"

enum LookupStatus : int {
    LOOKUP_IN_RANGE = 0,
    LOOKUP_NO_PIECES = 1,     // one side has nothing left: decided without a table
    LOOKUP_OUT_OF_RANGE = 2,  // too many pieces for the database
};

// A position in normal form: black has at least as many pieces as white,
// with equal numbers at least as many kings, and identical material has
// black to move.
struct NormalForm {
    Position position;
    int side = BLACK;
    Material material;
    bool reversed = false;
};

struct LookupKey {
    NormalForm normal;
    int slice = 0;  // slice_table_index of the normal form
    std::uint64_t index = 0;
    std::uint64_t subslice = 0;
    std::uint64_t offset = 0;
};

// The normal form of a position with its counts `m`.
NormalForm normal_form(const Position &p, int side, const Material &m);

// Prepares a lookup in a database of at most `max_total` pieces (and 5 a
// side) whose subslices hold `subslice_size` positions. `key` is filled
// only for LOOKUP_IN_RANGE.
LookupStatus prepare_lookup(const Position &p, int side, int max_total, std::uint64_t subslice_size, LookupKey &key);
