#pragma once
// A token catalog seen from the writer's side: which byte stands for a run
// of a given length, for a run of raw 0 ended by one other raw value, and
// for a short pattern of raw values.

#include <array>
#include <cstdint>
#include <vector>

#include "egdb/token_catalogs.h"

struct LengthByte {
    std::uint32_t length = 0;
    std::uint8_t byte = 0;
};

struct PatternByte {
    std::uint8_t length = 0;  // 0: no token fits
    std::uint8_t byte = 0;
};

struct EncoderCatalog {
    std::array<std::vector<LengthByte>, 4> runs;    // per raw value, lengths rising
    std::array<std::vector<LengthByte>, 4> breaks;  // per raw value k > 0: raw-0 length before one k
    // [n][code][free]: the longest token that matches a prefix of the first
    // n of the four raw values in `code` (two bits each, first lowest),
    // where bit i of `free` lets position i take any value.
    std::array<std::array<std::array<PatternByte, 16>, 256>, 5> patterns{};
    // [n][bits][free]: the same for up to six positions of raw 0 and 1
    // (bit i of `bits`: position i).
    std::array<std::array<std::array<PatternByte, 64>, 64>, 7> binaries{};
};

// The writer's view of every catalog of the set (raw values 0 to 3 only).
std::vector<EncoderCatalog> encoder_catalogs(const TokenCatalogSet &set);
