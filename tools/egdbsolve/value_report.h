#pragma once
// The stored value of one position and of each of its moves.

#include <cstdio>
#include <string>

// False with a message for a FEN that cannot be read, a position outside
// the folder's slices, or a damaged or missing file.
bool run_value(const std::string &folder, const std::string &fen, std::FILE *out, std::string &error);
