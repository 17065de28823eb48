#pragma once
// The token catalogs of the compressed win/loss/draw files. Every byte of a
// data file is one token; the catalog a block names gives each of the 256
// byte values a run length and the place of its definition in the token pool.
// A definition is a list of three-byte entries (raw value; run length, 16 bits
// little-endian) followed by one end byte (1 or 6) that decoding never reads;
// the entries' lengths add up to the token's run length.
//
// The tables are part of the file format: once a file has been written with
// them they never change.

#include <array>
#include <cstdint>
#include <span>

struct TokenCatalog {
    std::array<std::uint16_t, 256> run_length;
    std::array<std::uint16_t, 256> definition; // offset into the pool
};

struct TokenCatalogSet {
    std::span<const TokenCatalog> catalogs;
    std::span<const std::uint8_t> pool;
};

// 50 catalogs over a 9877-byte pool, raw values 0 to 3 (".idx1"/".cpr1").
const TokenCatalogSet &idx1_catalogs();
// 30 catalogs over a 13523-byte pool, raw values 0 to 5 (".idx"/".cpr" with
// per-subslice value maps).
const TokenCatalogSet &vmap_catalogs();
