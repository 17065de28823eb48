#pragma once
// Game records read from or written as PDN: an ordered list of tags,
// comments, moves and position set-ups.

#include <cstdint>
#include <string>
#include <vector>

enum PdnKind : int {
    PDN_TAG = 1,
    PDN_COMMENT = 2,
    PDN_MOVE_NUMBER = 3,
    PDN_DRAW = 4,
    PDN_UNKNOWN_RESULT = 5,
    PDN_BLACK_WINS = 6,
    PDN_WHITE_WINS = 7,
    PDN_MOVE = 8,
    PDN_END = 9,
    PDN_FEN = 10,
    PDN_ELLIPSIS = 11,
};

inline constexpr int PDN_MAX_PATH = 21;  // squares a move's path can hold

// A move as written: squares only. `square_count` is the number of squares
// the text listed (saturating at 255); when it is above 2 the first
// PDN_MAX_PATH of them, origin first, are kept in `path`. A text that listed
// more squares than the path holds can never match a legal capture.
struct PdnMove {
    std::uint8_t origin = 0;
    std::uint8_t destination = 0;
    std::uint8_t capture = 0;  // 1 when the first separator was "x"
    std::uint8_t square_count = 2;
    std::uint8_t path[PDN_MAX_PATH] = {};

    bool has_path() const { return square_count > 2; }
    int stored_squares() const { return square_count < PDN_MAX_PATH ? square_count : PDN_MAX_PATH; }
};

// One element of a game record. Tags use `name` and `text` (the value);
// comments and FEN set-ups use `text`; moves use `move`, and `text` for an
// annotation written after the move ("!", "?!", "?", "??"; empty as read).
struct PdnElement {
    PdnKind kind = PDN_COMMENT;
    std::string name;
    std::string text;
    PdnMove move;
};

struct PdnGame {
    std::vector<PdnElement> elements;
};

using PdnGames = std::vector<PdnGame>;
