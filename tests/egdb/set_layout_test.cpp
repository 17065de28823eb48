// Which files a database set has and the order of the slices in them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "egdbwrite/set_layout.h"
#include "egdbwrite/set_writer.h"

namespace {

std::vector<std::string> names(const std::vector<SetFile> &files) {
    std::vector<std::string> out;
    for (const SetFile &f : files) out.push_back(f.base);
    return out;
}

// Six pieces give 41 files: db2 to db5 and one for each six-piece material. The 37 are three
// against three, 4 x 4 = 16 splits into men and kings but 10 once colour reversals are merged,
// four against two, 5 x 3 = 15, and five against one, 6 x 2 = 12.
TEST(SetLayout, OneFilePerCountUpToFiveThenOnePerMaterial) {
    const std::vector<SetFile> files = set_files(6);
    ASSERT_EQ(files.size(), 4u + 37u);
    const std::vector<std::string> n = names(files);
    EXPECT_EQ(std::vector<std::string>(n.begin(), n.begin() + 8),
              (std::vector<std::string>{"db2", "db3", "db4", "db5", "db6-3030", "db6-2130", "db6-2121", "db6-1230"}));
    // 3 black men against 2 white men and a white king is the colour reversal of db6-2130.
    EXPECT_EQ(std::count(n.begin(), n.end(), "db6-3021"), 0);
    EXPECT_EQ(detection_file(4), "db4.idx1");
    EXPECT_EQ(detection_file(6), "db6-3030.idx1");
}

TEST(SetLayout, EverySliceInNormalFormOnceBlackToMoveFirst) {
    for (int pieces = 2; pieces <= 6; ++pieces) {
        std::vector<SliceId> listed;
        // set_files also returns the files of the smaller counts, so only those with this count
        // are gathered.
        for (const SetFile &f : set_files(pieces))
            if (f.pieces == pieces) listed.insert(listed.end(), f.slices.begin(), f.slices.end());
        std::vector<SliceId> expected;
        for (const Material &m : materials_with(pieces))
            for (int side : sides_of(m)) expected.push_back({m, side});
        // Equal sizes together with exactly one match for each expected slice rule out missing,
        // repeated and extra slices.
        EXPECT_EQ(listed.size(), expected.size()) << pieces;
        for (const SliceId &e : expected)
            EXPECT_EQ(std::count_if(listed.begin(), listed.end(),
                                    [&](const SliceId &s) { return s.material == e.material && s.side == e.side; }),
                      1)
                << material_name(e.material) << side_name(e.side);
        // Where two neighbours share a material, the one with side 0 (black to move) has to come
        // first.
        for (std::size_t i = 0; i + 1 < listed.size(); ++i)
            if (listed[i].material == listed[i + 1].material) {
                EXPECT_LT(listed[i].side, listed[i + 1].side);
            }
    }
    // The order within a file: black pieces, then black kings, then white kings rising.
    const std::vector<SetFile> files = set_files(4);
    // Index 2 is db4, after db2 and db3. Keeping side 0 alone leaves one name per material: six
    // for two against two, then eight for three against one.
    std::vector<std::string> db4;
    for (const SliceId &s : files[2].slices)
        if (s.side == 0) db4.push_back(material_name(s.material));
    EXPECT_EQ(db4, (std::vector<std::string>{"2020", "1120", "1111", "0220", "0211", "0202", "3010", "3001", "2110",
                                             "2101", "1210", "1201", "0310", "0301"}));
}

}  // namespace
