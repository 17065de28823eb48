#pragma once
// `egdb write`: turns a folder of solved values into a set of compressed
// win/loss/draw files (".idx1" index and ".cpr1" data, one pair per file of
// the set layout), each written under a temporary name and renamed when
// complete. The same values always give the same bytes.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct WriteOptions {
    std::string from;  // folder of raw value files
    std::string out;   // folder of the set
    int pieces = 0;    // 0: the largest count whose values are all in `from`
    int jobs = 2;
    bool resume = false;  // keep the file pairs already whole in `out`
    std::vector<std::string> materials;  // only these per-material files ("2211", ...)
};

struct WrittenFile {
    std::string name;
    std::uint32_t crc = 0;
    std::uint64_t bytes = 0;
};

struct WriteSummary {
    int pieces = 0;
    std::uint64_t positions = 0;   // stored positions
    std::uint64_t data_bytes = 0;  // of the ".cpr1" files
    std::uint64_t index_bytes = 0;
    std::vector<WrittenFile> files;  // index then data file of each pair, in set order
};

// Returns 0 when done, 2 on bad input, 1 when a file cannot be written
// (message in `error`). Prints a line per file pair on `log`.
int write_set(const WriteOptions &o, std::FILE *log, WriteSummary &summary, std::string &error);

// The file whose CRC proves a set of `pieces` pieces ("db5.idx1",
// "db6-3030.idx1"; "db5.idx_dtw" with that suffix).
std::string detection_file(int pieces, const std::string &suffix = ".idx1");

// The rows a new set adds to the detection table and the known-CRC table.
void print_crc_rows(const WriteSummary &s, std::FILE *out);
