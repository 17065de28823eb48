#pragma once
// What a win/loss/draw driver keeps of its files: the subslices of every
// slice, and the files with their blocks.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "egdb/material.h"

inline constexpr int WLD_BLOCK_SIZE = 4096;
inline constexpr int WLD_MINIBLOCK_SIZE = 64;
inline constexpr int WLD_MINIBLOCKS = WLD_BLOCK_SIZE / WLD_MINIBLOCK_SIZE;
inline constexpr int SUBDB_IN_FILE = 127;  // `value` of a subslice whose values are in the data file

struct Subdb {
    bool present = false;  // its header was read
    int value = SUBDB_IN_FILE;
    int first_miniblock = 0;
    bool single_miniblock = false;
    int last_miniblock = 63;
    int start_offset = 0;
    std::uint32_t block_count = 0;
    std::uint32_t first_block = 0;
    std::vector<std::uint32_t> block_starts;  // per block, relative to the subslice
    std::vector<std::uint8_t> catalog;        // per block (".idx1")
    std::vector<std::uint8_t> vmap;           // per block (".idx1")
    std::vector<std::uint32_t> autoload_starts;
    int vmap_catalog = 0;                     // ".idx" with value maps: one catalog
    std::array<std::uint8_t, 6> mapped{0, 1, 2, 3, 4, 5};
    bool partials = false;                    // ".idx" with partial values
    int file = -1;                            // index in the file table
    Subdb *next = nullptr;                    // neighbours in the data file
    Subdb *previous = nullptr;
};

// One stored slice: its subslices (empty when absent).
using SliceTable = std::vector<std::vector<Subdb>>;

struct DbFile {
    bool present = false;
    int pieces = 0;
    int stronger = 0;
    bool autoload = false;
    std::string base;
    std::string path;  // directory and base name, for messages
    std::uint32_t blocks = 0;
    std::uint64_t size = 0;
    std::unique_ptr<std::uint8_t[]> image;  // the whole data file, when autoloaded
    int fd = -1;                            // the open data file otherwise
    bool read_error_logged = false;         // a failed read is logged once (under the cache lock)
    std::vector<Subdb *> subslices;         // those with data, in file order
};
