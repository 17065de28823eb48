#pragma once
// The games of a PDN file read one at a time: the file is read in pieces
// and only the text of the game being read is held, so that a file of any
// size needs memory for about one game. The games are those the whole-text
// reader finds.

#include <cstdint>
#include <string>

#include "pdn/pdn_game.h"
#include "pdn/pdn_reader.h"

struct PdnFileStream {
    int fd = -1;
    std::string buffer;       // text read but not yet made into tokens
    std::size_t offset = 0;   // first unread character of `buffer`
    bool end_of_file = false;
    bool last_was_cr = false;  // a "\r" ended the previous piece
    PdnGameAssembler assembler;
    bool finished = false;
    // What was read so far: bytes of the file, NUL bytes, and bytes of
    // text that is neither PDN tokens nor a bracketed comment.
    std::uint64_t bytes = 0;
    std::uint64_t nul_bytes = 0;
    std::uint64_t unreadable_bytes = 0;
    std::uint64_t blank_bytes = 0;
};

// Opens a regular file; false with `why` set when it cannot be read.
bool open_pdn_stream(PdnFileStream &s, const std::string &path, std::string &why);
// The next game; false at the end of the file. Throws PdnError when the
// file cannot be read any further.
bool next_pdn_game(PdnFileStream &s, PdnGame &game);
void close_pdn_stream(PdnFileStream &s);

// Whether what was read is mostly not PDN text: NUL bytes (binary data or
// UTF-16 text), or more unrecognised text than anything else (blanks aside).
bool mostly_unreadable(const PdnFileStream &s);
