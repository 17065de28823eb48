#pragma once
// Share files: one share of a series of training work (self-play games or
// positions searched again) cut into `count` shares, share i holding items
// i, i + count, i + 2 * count, ... of the series. Each names its series, so
// that the shares of one series can be put back together, and nothing else.
//
// Layout: a text header of lines
//   TWSHARE1
//   kind <selfplay|relabel>
//   series <what decides every item: options, weights and input checksums>
//   share <index>/<count>
//   items <items of the whole series>
//   records <records in this share>
//   crc <CRC-32 of the rest of the file, 8 hex digits>
// and an empty line, then the number of records of each item of the share
// (uint32, little-endian) and the records as in a training file.

#include <cstdint>
#include <string>
#include <vector>

#include "training/training_data.h"

// A checksum as it is written into a series: 8 hex digits.
std::string crc_text(std::uint32_t crc);

struct ShareHeader {
    std::string kind;
    std::string series;
    long items = 0;  // of the whole series
    int index = 0;
    int count = 1;

    friend bool operator==(const ShareHeader &, const ShareHeader &) = default;
};

struct Share {
    ShareHeader header;
    std::vector<std::uint32_t> item_records;  // records of each item this share holds, in item order
    std::vector<TrainingRecord> records;
};

// zlib's CRC-32 of `size` bytes.
std::uint32_t bytes_crc32(const unsigned char *data, std::size_t size);

// Items `index`, `index` + `count`, ... below `items`: how many there are.
long share_item_count(long items, int index, int count);

// "3/8" into index 3 of 8; false unless 0 <= index < count.
bool parse_share(const std::string &text, int &index, int &count);

std::vector<unsigned char> share_file_bytes(const Share &share);
// False with the reason in `why` ("not a share file", "truncated: ...",
// "damaged: ...") when the bytes are no whole share.
bool share_from_bytes(const std::vector<unsigned char> &bytes, Share &share, std::string &why);

// 0 on success, 1 when the file cannot be written; written under a
// temporary name beside it and renamed when whole.
int write_share_file(const std::string &path, const Share &share);
// 0 on success, 1 with the reason in `why`.
int read_share_file(const std::string &path, Share &share, std::string &why);
