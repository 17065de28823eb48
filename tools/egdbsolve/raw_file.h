#pragma once
// The raw value file of one slice: a 32-byte header and one value byte per
// position in index order.
//
// Header: "TWEGRAW1", black men, black kings, white men, white kings and the
// side to move (one byte each), three zero bytes, the position count (64-bit
// little-endian), the check word (CRC-32 of the header's first 24 bytes and
// then the values) and four zero bytes.

#include <string>
#include <vector>

#include "egdbsolve/slice_catalogue.h"
#include "platform/mapped_file.h"
#include "egdbsolve/value_code.h"

// Writes to `<path>.part` and renames it to `path` when complete. On failure
// returns false with a message in `error`.
bool write_raw_file(const std::string &path, const SliceId &slice, const std::vector<ValueCode> &values,
                    std::string &error);

// Reads the file of `slice`, refusing a file whose header, length or check
// word does not fit. On failure returns false with a message naming the file.
bool read_raw_file(const std::string &path, const SliceId &slice, std::vector<ValueCode> &values, std::string &error);

// The same checks on a read-only mapping of the file, which `file` then
// holds; the values start at mapped_values(file).
bool map_raw_file(const std::string &path, const SliceId &slice, MappedFile &file, std::string &error);
const ValueCode *mapped_values(const MappedFile &file);
