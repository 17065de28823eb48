#include "egdb/detect_database.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "egdb/crc32_file.h"
#include "egdb/db_catalogue.h"
#include "egdb/own_set_crcs.h"
#include "platform/regular_file.h"

namespace {

// Published sets of the other WLD and distance formats, then (beside the
// published kind-4 row of a count) the index files our own writer makes.
constexpr DetectionRow PUBLISHED_ROWS[] = {
    {9, "db9-5040.idx1", 4, 0xef847fc5},    {9, "db9-5040.idx", 0, 0xa6c3208e},
    {9, "db9-5040.idx", 0, 0xa473f0eb},     {8, "db8-4040.idx1", 4, 0x40993827},
    {8, "db8-4040.idx", 3, 0x97ed951e},     {8, "db8-4040.idx", 3, 0xad6ccff2},
    {8, "db8-4040.idx", 0, 0x9a9df5bc},     {8, "db8-0503.idx_mtc", 1, 0x7493956f},
    {7, "db7-4030.idx1", 4, 0x713fa989},    {7, "db7-4030.idx", 3, 0xa1067e2b},
    {7, "db7-4030.idx", 0, 0x68913d08},     {7, "db7-4030.idx_dtw", 5, 0x8b0c3395},
    {7, "db7-0412.idx_mtc", 1, 0xb4c92c3e}, {6, "db6-3030.idx1", 4, 0xc07467f2},
    {6, "db6-3030.idx", 3, 0xf3693c6c},     {6, "db6-3030.idx_dtw", 5, 0xbd75b462},
    {6, "db6-3030.idx", 0, 0xd661d188},     {6, "db6-0312.idx_mtc", 1, 0xd764c8ec},
    {6, "db6-3030.idx", 0, 0x947dff31},     {5, "db5.idx1", 4, 0xc5912d8f},
    {5, "db5.idx_dtw", 5, 0x2889c922},      {5, "db5-3020.idx", 3, 0xc008c727},
    {5, "db5-3020.idx", 0, 0xeee459ed},     {5, "db5-0311.idx_mtc", 1, 0x582faed7},
    {4, "db4.idx1", 4, 0xc3a84295},         {4, "db4.idx_dtw", 5, 0xf4e8d878},
    {4, "db4.idx", 3, 0x66389130},          {4, "db4.idx", 0, 0xc5f47d67},
    {4, "db4.idx_mtc", 1, 0x2d675cd2},      {3, "db3.idx1", 4, 0x8e96b77d},
    {3, "db3.idx", 3, 0x85aade3a},          {3, "db3.idx", 0, 0x82f1a44e},
    {3, "db3.idx_mtc", 1, 0x2aebac80},      {2, "db2.idx1", 4, 0x07a9f0f3},
    {2, "db2.idx", 3, 0x1b731f71},          {2, "db2.idx", 0, 0xa833eebf},
};

// Our own rows go right after the published kind-4 row of the same count:
// both name the same file and the same kind, so the order between them never
// changes what is reported, and the file's CRC is computed once.
// Our distance-to-win rows go right after the published kind-5 row of the
// same count for the same reason, and at the end of their count where none
// is published (2 and 3 pieces): a directory that holds a win/loss/draw set
// and a distance-to-win set of the same count is then reported as the
// win/loss/draw set, as with the published rows.
void add_own_dtw_rows(std::vector<DetectionRow> &rows) {
    for (const KnownCrc &own : own_dtw_detection_rows()) {
        auto at = std::find_if(rows.begin(), rows.end(), [&](const DetectionRow &r) {
            return r.pieces == own.pieces && r.kind == EGDB_DTW;
        });
        if (at != rows.end()) {
            while (at != rows.end() && at->pieces == own.pieces && at->kind == EGDB_DTW) ++at;
        } else {
            at = std::find_if(rows.begin(), rows.end(), [&](const DetectionRow &r) { return r.pieces < own.pieces; });
        }
        rows.insert(at, {own.pieces, own.file, EGDB_DTW, own.crc, true});
    }
}

std::vector<DetectionRow> build_rows() {
    std::vector<DetectionRow> rows;
    for (const DetectionRow &r : PUBLISHED_ROWS) {
        rows.push_back(r);
        if (r.kind != 4) continue;
        for (const KnownCrc &own : own_set_detection_rows())
            if (own.pieces == r.pieces) rows.push_back({own.pieces, own.file, 4, own.crc, true});
    }
    add_own_dtw_rows(rows);
    return rows;
}

}  // namespace

std::span<const DetectionRow> detection_rows() {
    static const std::vector<DetectionRow> rows = build_rows();
    return rows;
}

bool detect_set(const std::string &directory, std::span<const DetectionRow> rows, DetectedSet &out) {
    const std::string prefix = directory_prefix(directory);
    for (int p = 9; p >= 2; --p) {
        std::map<std::string, std::uint32_t> crcs;  // files read in this count
        for (const DetectionRow &r : rows) {
            if (r.pieces != p) continue;
            auto known = crcs.find(r.file);
            if (known == crcs.end()) {
                std::string why;
                std::FILE *f = open_regular_stream(prefix + r.file, why);
                if (!f) continue;
                const std::uint32_t crc = crc32_file(f, nullptr);
                std::fclose(f);
                known = crcs.emplace(r.file, crc).first;
            }
            if (r.crc == 0 || r.crc == known->second) {
                out = DetectedSet{r.kind, p, !r.own, r.file};
                return true;
            }
        }
    }
    return false;
}

int detect_database(const std::string &directory, int *kind, int *pieces) {
    DetectedSet set;
    if (!detect_set(directory, detection_rows(), set)) return 1;
    *kind = set.kind;
    *pieces = set.pieces;
    return 0;
}

bool readable_set(const DetectedSet &set) { return !(set.published && is_wld_kind(set.kind)); }

std::string published_set_line(const std::string &directory, const DetectedSet &set) {
    return "Published win/loss/draw set " + set.file + " in " + (directory.empty() ? "." : directory) +
           ": not our own files, opened for verification only\n";
}

int parse_maxpieces(const char *options) {
    if (!options) return 0;
    const char *p = std::strstr(options, "maxpieces");
    if (!p) return 0;
    p = std::strchr(p, '=');
    if (!p) return 0;
    ++p;
    while (*p == ' ' || *p == '\t') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
    long n = 0;
    while (std::isdigit(static_cast<unsigned char>(*p)) && n < 1000) n = n * 10 + (*p++ - '0');
    return static_cast<int>(n);
}

std::string maxpieces_option(int pieces) {
    if (pieces <= 0) return {};
    char text[40];
    std::snprintf(text, sizeof text, "%s = %d;", "maxpieces", pieces);
    return text;
}
