#pragma once
// The CRC-32 values the verification knows for the files of each kind.

#include <cstdint>
#include <string>
#include <vector>

// The known CRCs of `file` (a name without directory; compared without
// regard to case) for `kind`: our own set's and the published set's where
// both use the name; empty when the kind does not know the file.
std::vector<std::uint32_t> known_crcs(int kind, const std::string &file);
