// The writer's parse of a block: the fewest tokens, never across the end of
// a subslice, with never-probed positions fitting any value.

#include <gtest/gtest.h>

#include <memory>

#include "egdbwrite/optimal_parse.h"

namespace {

constexpr std::uint8_t F = RAW_FREE;

// Runs of raw 0 of 1, 3 and 4 positions, single positions of raw 1 and 2,
// and three of raw 0 ended by one raw 1.
std::unique_ptr<EncoderCatalog> small_catalog() {
    auto c = std::make_unique<EncoderCatalog>();
    c->runs[0] = {{1, 10}, {3, 13}, {4, 14}};
    c->runs[1] = {{1, 21}};
    c->runs[2] = {{1, 31}};
    c->breaks[1] = {{3, 41}};
    return c;
}

// Positions with the subslice ends given as offsets in the window.
ParseWindow window(std::vector<std::uint8_t> raw, std::vector<std::uint32_t> ends) {
    ParseWindow w;
    w.raw = std::move(raw);
    std::size_t at = 0;
    for (std::uint32_t end : ends)
        while (at < end) w.piece_end.push_back(end), ++at;
    return w;
}

struct ParseCase {
    const char *name;
    ParseWindow w;
    std::uint32_t limit;
    std::vector<std::pair<int, int>> tokens;  // (byte, length)
};

TEST(OptimalParse, FewestTokens) {
    const auto cat = small_catalog();
    const ParseCase cases[] = {
        // The longest first token (4) would need three: 4 + 1 + 1.
        {"two runs of three", window({0, 0, 0, 0, 0, 0}, {6}), 4096, {{13, 3}, {13, 3}}},
        // The free position joins the run before the raw 1.
        {"free position in a break", window({0, 0, F, 1}, {4}), 4096, {{41, 4}}},
        {"free position taking raw 0", window({0, F, 0, 0, 2}, {5}), 4096, {{14, 4}, {31, 1}}},
        // No token runs past the end of its subslice.
        {"subslice end", window({0, 0, 0, 0, 0, 0}, {4, 6}), 4096, {{14, 4}, {10, 1}, {10, 1}}},
        // With one token, the furthest one token reaches.
        {"limit", window({0, 0, 0, 0, 0, 0}, {6}), 1, {{14, 4}}},
    };
    for (const ParseCase &c : cases) {
        const std::vector<ParsedToken> got = optimal_parse(c.w, *cat, c.limit);
        std::vector<std::pair<int, int>> tokens;
        for (const ParsedToken &t : got) tokens.emplace_back(t.byte, static_cast<int>(t.length));
        EXPECT_EQ(tokens, c.tokens) << c.name;
    }
}

}  // namespace
