// The fixed token catalogs: every token must decode inside its pool to
// exactly its run length, and every catalog must be able to encode any
// sequence of values.

#include <gtest/gtest.h>

#include <string>

#include "egdb/token_catalogs.h"

namespace {

struct SetShape {
    const char *name;
    const TokenCatalogSet &(*get)();
    std::size_t catalogs;
    std::size_t pool;
    int raw_values;
};

const SetShape SHAPES[] = {
    {"WldIdx1", idx1_catalogs, 50, 9877, 4},
    {"WldVmap", vmap_catalogs, 30, 13523, 6},
};

// Walks the definition of one token; returns an empty text when it is sound.
std::string check_token(const TokenCatalogSet &set, std::size_t c, int b, int raw_values, int &single_raw) {
    const std::uint32_t length = set.catalogs[c].run_length[b];
    std::size_t at = set.catalogs[c].definition[b];
    if (length == 0) return "run length 0";
    std::uint32_t sum = 0;
    int entries = 0;
    while (sum < length) {
        if (at + 3 > set.pool.size()) return "definition runs past the pool";
        const int raw = set.pool[at];
        const std::uint32_t l = set.pool[at + 1] | set.pool[at + 2] << 8;
        if (raw >= raw_values) return "raw value " + std::to_string(raw) + " out of range";
        if (l == 0) return "entry of length 0";
        sum += l;
        at += 3;
        ++entries;
    }
    if (sum != length) return "entries add up to " + std::to_string(sum) + ", not " + std::to_string(length);
    if (at >= set.pool.size()) return "no end byte";
    if (set.pool[at] != 1 && set.pool[at] != 6) return "end byte " + std::to_string(set.pool[at]);
    single_raw = entries == 1 && length == 1 ? set.pool[at - 3] : -1;
    return "";
}

TEST(TokenCatalogs, SizesAndEveryTokenDecodesInsideThePool) {
    for (const SetShape &shape : SHAPES) {
        SCOPED_TRACE(shape.name);
        const TokenCatalogSet &set = shape.get();
        ASSERT_EQ(set.catalogs.size(), shape.catalogs);
        ASSERT_EQ(set.pool.size(), shape.pool);
        for (std::size_t c = 0; c < set.catalogs.size(); ++c) {
            // A one-position token of every raw value lets any sequence be encoded.
            std::uint32_t singles = 0;
            for (int b = 0; b < 256; ++b) {
                int single_raw = -1;
                const std::string fault = check_token(set, c, b, shape.raw_values, single_raw);
                EXPECT_EQ(fault, "") << "catalog " << c << " byte " << b;
                if (single_raw >= 0) singles |= 1u << single_raw;
            }
            EXPECT_EQ(singles, (1u << shape.raw_values) - 1) << "catalog " << c;
        }
    }
}

// Catalog 0 is for the longest runs and the last one for mixed values.
TEST(TokenCatalogs, FirstCatalogHasLongerRunsThanTheLast) {
    const TokenCatalogSet &set = idx1_catalogs();
    auto longest = [&](std::size_t c) {
        std::uint32_t m = 0;
        for (int b = 0; b < 256; ++b) m = std::max<std::uint32_t>(m, set.catalogs[c].run_length[b]);
        return m;
    };
    EXPECT_GT(longest(0), 10000u);
    EXPECT_LT(longest(set.catalogs.size() - 1), longest(0));
}

}  // namespace
