#pragma once
// Writes small win/loss/draw files of the three formats for the reader's
// tests, from values given per subslice, with test catalogs.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "egdb/token_catalogs.h"
#include "egdb/wld_codes.h"

namespace wldtest {

// Three catalogs: 0 single runs of 1 to 64, 1 single runs of 1 + 1000 i,
// 2 four positions of any values per byte (raw values 0 to 3, or 0 to 5
// for the value-map format).
const TokenCatalogSet &test_catalogs();

struct SubsliceData {
    Material material;
    int side = BLACK;
    int subslice = 0;
    char single = 0;                   // '+', '-', '=', '.': no data
    std::vector<std::uint8_t> values;  // one per position, else
    std::array<std::uint8_t, 6> mapped{0, 1, 2, 3, 4, 5};  // value-map format: values of raw 0..5
    bool partials = false;
};

struct WriteOptions {
    WldCodes codes;
    // ".idx1": the catalog and value permutation of each block of the file.
    std::function<int(std::uint32_t)> catalog_of_block = [](std::uint32_t) { return 0; };
    std::function<std::uint8_t(std::uint32_t)> vmap_of_block = [](std::uint32_t) { return std::uint8_t{0xE4}; };
    int vmap_catalog = 0;  // value-map format: the catalog of every subslice
    std::size_t leading_bytes = 0;  // filler before the first subslice
};

struct WrittenFile {
    std::string index_text;
    std::vector<std::uint8_t> data;
};

WrittenFile encode_file(const std::vector<SubsliceData> &subslices, const WriteOptions &o);

// Writes `<dir>/<base><index suffix>` and the data file.
void write_file(const std::string &dir, const std::string &base, const WrittenFile &f, WldFormat format);

}  // namespace wldtest
