#pragma once
// Finding out which database kind and piece count a directory holds, and
// the "maxpieces" option of the drivers.

#include <cstdint>
#include <span>
#include <string>

struct DetectionRow {
    int pieces;
    const char *file;
    int kind;
    std::uint32_t crc;
    bool own = false;  // a file of our own sets, as our writer makes it
};

// The rows in scan order: within a piece count the earlier row wins.
std::span<const DetectionRow> detection_rows();

// What a directory was found to hold: the row that matched.
struct DetectedSet {
    int kind = 0;
    int pieces = 0;
    bool published = false;  // matched a published set's row, not one of ours
    std::string file;        // the index file that matched
};

// Scans `rows` (in scan order) against the directory's index files; false
// when none matches.
bool detect_set(const std::string &directory, std::span<const DetectionRow> rows, DetectedSet &out);

// Whether a set of `kind` found by `set` may serve lookups: a published
// win/loss/draw set is written with token catalogs we do not have, so its
// values cannot be decoded.
bool readable_set(const DetectedSet &set);

// The one line that reports a published win/loss/draw set in `directory`.
std::string published_set_line(const std::string &directory, const DetectedSet &set);

// 0 with `kind` and `pieces` filled when the directory holds a database,
// 1 when it holds none. An empty directory text means the working directory.
int detect_database(const std::string &directory, int *kind, int *pieces);

// The number given for "maxpieces" in an option text ("maxpieces = 6;"), or 0.
int parse_maxpieces(const char *options);

// The option text of a piece limit: "maxpieces = <n>;" when n > 0, else "".
std::string maxpieces_option(int pieces);
