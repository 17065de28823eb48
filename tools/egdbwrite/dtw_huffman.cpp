/*
 * Builds length-limited Huffman codes in two independent steps. code_lengths runs package-merge
 * over a growing pool of items that refer to one another by index, and canonical_codes turns bare
 * lengths into code values. Because the values follow from the lengths and the list order alone,
 * the index file need not hold them.
 */
#include "egdbwrite/dtw_huffman.h"

#include <algorithm>

namespace {

// An item of package-merge: a symbol, or a package of two earlier items.
struct Item {
    std::uint64_t weight = 0;
    // Zero or more marks a leaf; -1 marks a package, whose parts are then in `left` and `right`.
    int symbol = -1;
    int left = -1;
    int right = -1;
};

// Walks a package down to its leaves and adds one to a symbol's length for each time it turns up.
void count_symbols(const std::vector<Item> &items, int at, std::vector<std::uint8_t> &lengths) {
    const Item &it = items[static_cast<std::size_t>(at)];
    if (it.symbol >= 0) {
        ++lengths[static_cast<std::size_t>(it.symbol)];
        return;
    }
    count_symbols(items, it.left, lengths);
    count_symbols(items, it.right, lengths);
}

// The symbols in use, lightest first (ties by symbol), as items.
std::vector<int> leaf_items(const std::vector<std::uint64_t> &counts, std::vector<Item> &items) {
    std::vector<int> used;
    for (std::size_t s = 0; s < counts.size(); ++s)
        if (counts[s] > 0) used.push_back(static_cast<int>(s));
    if (used.size() == 1) used.push_back(used[0] == 0 ? 1 : 0);  // a one-symbol subslice: two codes of one bit
    std::stable_sort(used.begin(), used.end(), [&](int a, int b) { return counts[a] < counts[b]; });
    std::vector<int> leaves;
    for (int s : used) {
        leaves.push_back(static_cast<int>(items.size()));
        items.push_back({counts[static_cast<std::size_t>(s)], s, -1, -1});
    }
    return leaves;
}

}  // namespace

std::vector<std::uint8_t> code_lengths(const std::vector<std::uint64_t> &counts, int limit) {
    std::vector<Item> items;
    const std::vector<int> leaves = leaf_items(counts, items);
    std::vector<int> list = leaves;
    for (int level = 1; level < limit; ++level) {
        std::vector<int> packages;
        // An odd item at the end of the list, the heaviest, finds no partner and is left out of
        // this round's packages.
        for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
            const Item &a = items[static_cast<std::size_t>(list[i])];
            const Item &b = items[static_cast<std::size_t>(list[i + 1])];
            packages.push_back(static_cast<int>(items.size()));
            items.push_back({a.weight + b.weight, -1, list[i], list[i + 1]});
        }
        std::vector<int> merged;
        // On equal weight std::merge takes the leaf before the package, so the same counts give
        // the same lengths on each run.
        std::merge(leaves.begin(), leaves.end(), packages.begin(), packages.end(), std::back_inserter(merged),
                   [&](int a, int b) { return items[static_cast<std::size_t>(a)].weight < items[static_cast<std::size_t>(b)].weight; });
        list = std::move(merged);
    }
    std::vector<std::uint8_t> lengths(std::max<std::size_t>(counts.size(), 2), 0);
    // With n leaves the cheapest 2n - 2 items give the lengths. Counts 5, 2, 1 under a limit of 2
    // give the list 1, 2, 3 (= 1 + 2), 5; all four are taken, so the lengths are 1, 2, 2.
    const std::size_t take = 2 * leaves.size() - 2;
    for (std::size_t i = 0; i < take; ++i) count_symbols(items, list[i], lengths);
    return lengths;
}

std::vector<CodeEntry> canonical_codes(const std::vector<std::uint8_t> &lengths) {
    std::vector<CodeEntry> list;
    for (std::size_t s = 0; s < lengths.size(); ++s)
        if (lengths[s] > 0) list.push_back({static_cast<std::uint16_t>(s), lengths[s], 0});
    // The list was built with symbols rising, and the stable sort keeps that order within a
    // length, as the file format asks.
    std::stable_sort(list.begin(), list.end(), [](const CodeEntry &a, const CodeEntry &b) { return a.length > b.length; });
    std::uint64_t c = 0;
    int l = list.empty() ? 0 : list[0].length;
    for (CodeEntry &e : list) {
        // Lengths 1, 2, 2 for symbols 0, 1, 2 are listed as 1, 2, 0: symbols 1 and 2 get 00 and
        // 01, the count is then 2, and symbol 0 gets 2 >> 1 = 1.
        c >>= (l - e.length);
        e.code = static_cast<std::uint32_t>(c);
        ++c;
        l = e.length;
    }
    return list;
}
