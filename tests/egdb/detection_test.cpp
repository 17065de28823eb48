// Database file names, the CRC-32 of files and the detection of a
// directory's kind and piece count.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "egdb/crc32_file.h"
#include "egdb/db_catalogue.h"
#include "egdb/detect_database.h"
#include "egdb/own_set_crcs.h"

namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        char name[] = "/tmp/detecttestXXXXXX";
        path = mkdtemp(name);
    }
    ~TempDir() { fs::remove_all(path); }
};

// Content whose CRC-32 is `target`: some text and four bytes that steer the CRC.
std::vector<unsigned char> content_with_crc(const std::string &text, std::uint32_t target) {
    std::uint32_t table[256], reverse[256];
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    for (std::uint32_t i = 0; i < 256; ++i) reverse[table[i] >> 24] = (table[i] << 8) ^ i;
    std::uint32_t forward = 0xFFFFFFFFu;
    for (unsigned char c : text) forward = (forward >> 8) ^ table[(forward ^ c) & 0xFF];
    std::vector<unsigned char> out(text.begin(), text.end());
    unsigned char tail[4];
    for (int i = 0; i < 4; ++i) tail[i] = static_cast<unsigned char>(forward >> (8 * i));
    std::uint32_t backward = target ^ 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) backward = (backward << 8) ^ reverse[backward >> 24] ^ tail[3 - i];
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(backward >> (8 * i)));
    return out;
}

void write(const fs::path &path, const std::vector<unsigned char> &bytes) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::uint32_t crc_of(const fs::path &path, const std::atomic<int> *abort = nullptr) {
    std::FILE *f = std::fopen(path.c_str(), "rb");
    const std::uint32_t crc = crc32_file(f, abort);
    std::fclose(f);
    return crc;
}

TEST(Detection, FileCrcIsZlibsOverManyChunksAndStopsOnTheFlag) {
    TempDir dir;
    std::vector<unsigned char> bytes(16384 * 3 + 77);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 31 + i / 7);
    write(dir.path / "f", bytes);
    const std::uint32_t expected = static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), bytes.data(), bytes.size()));
    EXPECT_EQ(crc_of(dir.path / "f"), expected);
    std::atomic<int> go{0}, stop{1};
    EXPECT_EQ(crc_of(dir.path / "f", &go), expected);
    EXPECT_EQ(crc_of(dir.path / "f", &stop), 0u);
    write(dir.path / "g", content_with_crc("BASE", 0x40993827));
    EXPECT_EQ(crc_of(dir.path / "g"), 0x40993827u);
}

TEST(Detection, FileTableNames) {
    const std::vector<DbFileName> all = file_table_names(EGDB_WLD_IDX1, 9);
    EXPECT_EQ(all.size(), 148u);
    std::vector<std::string> six;
    for (const DbFileName &n : all)
        if (n.pieces == 6) six.push_back(n.base);
    EXPECT_EQ(six.size(), 37u);
    ASSERT_GE(six.size(), 4u);
    EXPECT_EQ(six[0], "db6-3030");
    EXPECT_EQ(six[1], "db6-2130");
    EXPECT_EQ(six[2], "db6-2121");
    EXPECT_EQ(six[3], "db6-1230");
    EXPECT_EQ(std::count(six.begin(), six.end(), "db6-3021"), 0);  // the colour reversal of db6-2130
    EXPECT_EQ(all[3].base, "db5");
    EXPECT_EQ(all[3].stronger, 4);
    EXPECT_EQ(all[4].stronger, 3);
    // Per-material names only up to the count used; one-file counts always.
    const std::vector<DbFileName> four = file_table_names(EGDB_WLD_VMAP, 4);
    ASSERT_EQ(four.size(), 3u);
    EXPECT_EQ(four[2].base, "db4");
    EXPECT_EQ(file_table_names(EGDB_WLD_IDX1, 4).size(), 4u);
    EXPECT_TRUE(file_table_names(2, 9).empty());
}

TEST(Detection, MaxpiecesOption) {
    EXPECT_EQ(parse_maxpieces("maxpieces = 6;"), 6);
    EXPECT_EQ(parse_maxpieces("maxpieces=7"), 7);
    EXPECT_EQ(parse_maxpieces(""), 0);
    EXPECT_EQ(parse_maxpieces(nullptr), 0);
    EXPECT_EQ(parse_maxpieces("maxpieces = x;"), 0);
    EXPECT_EQ(maxpieces_option(6), "maxpieces = 6;");
    EXPECT_EQ(maxpieces_option(0), "");
}

TEST(Detection, LargestCountFirstThenRowOrder) {
    TempDir dir;
    int kind = -1, pieces = -1;
    EXPECT_EQ(detect_database(dir.path.string(), &kind, &pieces), 1);
    write(dir.path / "db8-4040.idx", content_with_crc("vmap set", 0x97ed951e));
    ASSERT_EQ(detect_database(dir.path.string(), &kind, &pieces), 0);
    EXPECT_EQ(kind, EGDB_WLD_VMAP);
    EXPECT_EQ(pieces, 8);
    // Both an ".idx1" and a value-map 8-piece set: the ".idx1" row comes first.
    write(dir.path / "db8-4040.idx1", content_with_crc("idx1 set", 0x40993827));
    for (const std::string &d : {dir.path.string(), dir.path.string() + "/"}) {
        ASSERT_EQ(detect_database(d, &kind, &pieces), 0);
        EXPECT_EQ(kind, EGDB_WLD_IDX1);
        EXPECT_EQ(pieces, 8);
    }
    // A 9-piece partials index beats them.
    write(dir.path / "db9-5040.idx", content_with_crc("partials", 0xa473f0eb));
    ASSERT_EQ(detect_database(dir.path.string(), &kind, &pieces), 0);
    EXPECT_EQ(kind, EGDB_WLD_PARTIALS);
    EXPECT_EQ(pieces, 9);
    // A changed index file is passed over as though it were missing.
    write(dir.path / "db9-5040.idx", content_with_crc("partials", 0xa473f0ec));
    write(dir.path / "db8-4040.idx1", content_with_crc("idx1 set!", 0x40993827 ^ 1));
    ASSERT_EQ(detect_database(dir.path.string(), &kind, &pieces), 0);
    EXPECT_EQ(kind, EGDB_WLD_VMAP);
    EXPECT_EQ(pieces, 8);
}

// Our distance-to-win rows sit after the published ones of their count and
// after every win/loss/draw row of a count that has no published one.
TEST(Detection, OwnDistanceToWinRowsKeepThePublishedOrder) {
    const std::span<const DetectionRow> rows = detection_rows();
    auto position = [&](int pieces, const std::string &file, int kind, std::uint32_t crc) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].pieces == pieces && rows[i].file == file && rows[i].kind == kind && (crc == 0 || rows[i].crc == crc))
                return static_cast<long>(i);
        return -1L;
    };
    for (int n : {4, 5}) {
        const std::string name = "db" + std::to_string(n) + ".idx_dtw";
        const long published = position(n, name, EGDB_DTW, n == 4 ? 0xf4e8d878 : 0x2889c922);
        ASSERT_GE(published, 0);
        EXPECT_EQ(rows[static_cast<std::size_t>(published + 1)].file, name) << "our row follows the published one";
    }
    for (int n : {2, 3}) {
        const long own = position(n, "db" + std::to_string(n) + ".idx_dtw", EGDB_DTW, 0);
        ASSERT_GE(own, 0);
        EXPECT_EQ(rows[static_cast<std::size_t>(own - 1)].pieces, n);
        EXPECT_NE(rows[static_cast<std::size_t>(own - 1)].kind, EGDB_DTW);
        if (static_cast<std::size_t>(own + 1) < rows.size()) {
            EXPECT_LT(rows[static_cast<std::size_t>(own + 1)].pieces, n);
        }
    }
    // A published 4-piece distance set is still found, and a win/loss/draw
    // set beside it still wins.
    TempDir dir;
    int kind = -1, pieces = -1;
    write(dir.path / "db4.idx_dtw", content_with_crc("published dtw", 0xf4e8d878));
    ASSERT_EQ(detect_database(dir.path.string(), &kind, &pieces), 0);
    EXPECT_EQ(kind, EGDB_DTW);
    EXPECT_EQ(pieces, 4);
    write(dir.path / "db4.idx1", content_with_crc("idx1 set", 0xc3a84295));
    ASSERT_EQ(detect_database(dir.path.string(), &kind, &pieces), 0);
    EXPECT_EQ(kind, EGDB_WLD_IDX1);
}

// Our six-piece set is one file pair per material: only one of them (men
// only, three a side) proves the count, so a folder holding some other part
// of the set is not taken for a six-piece set.
TEST(Detection, OwnPerMaterialSetIsProvedByOneMaterialAlone) {
    int proved = 0;
    for (const KnownCrc &row : own_set_file_crcs()) {
        const std::string file = row.file;
        if (row.pieces != 6 || !file.ends_with(".idx1")) continue;
        TempDir dir;
        write(dir.path / file, content_with_crc("own six-piece index", row.crc));
        int kind = -1, pieces = -1;
        const int status = detect_database(dir.path.string(), &kind, &pieces);
        if (file == "db6-3030.idx1") {
            ++proved;
            ASSERT_EQ(status, 0);
            EXPECT_EQ(kind, EGDB_WLD_IDX1);
            EXPECT_EQ(pieces, 6);
        } else {
            EXPECT_TRUE(status != 0 || pieces != 6) << file;
        }
    }
    EXPECT_EQ(proved, 1);
}

TEST(Detection, EmptyDirectoryTextIsTheWorkingDirectory) {
    TempDir dir;
    write(dir.path / "db2.idx", content_with_crc("two", 0x1b731f71));
    const fs::path before = fs::current_path();
    fs::current_path(dir.path);
    int kind = -1, pieces = -1;
    const int found = detect_database("", &kind, &pieces);
    fs::current_path(before);
    ASSERT_EQ(found, 0);
    EXPECT_EQ(kind, EGDB_WLD_VMAP);
    EXPECT_EQ(pieces, 2);
}

}  // namespace
