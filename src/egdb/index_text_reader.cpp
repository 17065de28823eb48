/*
 * Parses a subslice header through the cursor and logs the closing block count. The header is
 * filled only after every check has passed, so a result below 6 leaves it untouched.
 */
#include "egdb/index_text_reader.h"

int read_index_header(IndexTextCursor &c, IndexHeader &h) {
    c.skip_space();
    if (!c.word("BASE")) return 0;
    long long v[5];
    for (int i = 0; i < 5; ++i) {
        // Here `i` fields are complete: "BASE2,0,1" followed by a line end returns 3.
        if (i > 0 && !c.literal(',')) return i;
        if (!c.number(v[i])) return i;
    }
    if (!c.literal(',') || c.at_end()) return 5;
    const int colour = c.peek();
    c.seek(c.position() + 1);
    if (!c.literal(':')) return 5;
    for (int i = 0; i < 4; ++i)
        if (v[i] < 0 || v[i] > 5) return 5;  // the slice table has no room for it
    h.material = Material{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                          static_cast<int>(v[3])};
    h.subslice = v[4];
    // Any colour character other than 'b' is taken as white.
    h.side = colour == 'b' ? BLACK : WHITE;
    return 6;
}

void log_index_blocks(const EgdbMessageFunction &message, std::uint64_t file_blocks, std::uint64_t end,
                      const char *name) {
    if (end != file_blocks)
        egdb_log(message, "count of index blocks dont match: %d %d\n", static_cast<int>(file_blocks),
                 static_cast<int>(end));
    egdb_log(message, "%10d index blocks: %s\n", static_cast<int>(end), name);
}
