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
};

// The rows in scan order: within a piece count the earlier row wins.
std::span<const DetectionRow> detection_rows();

// 0 with `kind` and `pieces` filled when the directory holds a database,
// 1 when it holds none. An empty directory text means the working directory.
int detect_database(const std::string &directory, int *kind, int *pieces);

// The number given for "maxpieces" in an option text ("maxpieces = 6;"), or 0.
int parse_maxpieces(const char *options);

// The option text of a piece limit: "maxpieces = <n>;" when n > 0, else "".
std::string maxpieces_option(int pieces);
