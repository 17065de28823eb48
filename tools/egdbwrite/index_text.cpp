/*
 * Appends index text for one subslice at a time to a string that the caller grows. Both entry
 * points write the same header first, so the order of calls is the order in the file.
 */
#include "egdbwrite/index_text.h"

#include <cstdio>

namespace {

void header(std::string &text, const SliceId &s, std::uint64_t subslice) {
    char line[64];
    const Material &m = s.material;
    std::snprintf(line, sizeof line, "BASE%d,%d,%d,%d,%llu,%c:", m.bm, m.bk, m.wm, m.wk,
                  static_cast<unsigned long long>(subslice), s.side == 0 ? 'b' : 'w');
    text += line;
}

}  // namespace

void append_single_value(std::string &text, const SliceId &slice, std::uint64_t subslice, std::uint8_t value) {
    static const char MARK[4] = {'.', '+', '-', '='};
    header(text, slice, subslice);
    // The mask keeps the lookup within the four marks; value 2, for example, gives '-'.
    text += MARK[value & 3];
    text += '\n';
}

void append_blocks(std::string &text, const SliceId &slice, std::uint64_t subslice, const SubsliceLayout &layout) {
    header(text, slice, subslice);
    char line[64];
    for (std::size_t b = 0; b < layout.blocks.size(); ++b) {
        const BlockEntry &e = layout.blocks[b];
        // Only the first line names a block number and the offset where the subslice begins; later
        // blocks follow on consecutively and need just their start.
        if (b == 0)
            std::snprintf(line, sizeof line, "%u/%u,%u,%u\n", layout.first_block, layout.start_offset, e.catalog, e.vmap);
        else
            std::snprintf(line, sizeof line, "%u,%u,%u\n", e.start, e.catalog, e.vmap);
        text += line;
    }
}
