#pragma once
// DamExchange messages: the kinds, the in-memory record and the wire limits.
//
// On the wire every message is a line of printable ASCII characters followed by
// one zero byte. The first character gives the kind; the fields sit at fixed
// offsets, numbers as zero-padded decimal text.

#include <cstdint>
#include <string>

enum DxpKind : std::int32_t {
    DXP_NONE = 0,
    DXP_GAMEREQ = 1,          // "R" game request, moves per time control
    DXP_GAMEACC = 2,          // "A" game accept
    DXP_MOVE = 3,             // "M"
    DXP_GAMEEND = 4,          // "E"
    DXP_CHAT = 5,             // "C"
    DXP_BACKREQ = 6,          // "B" take-back request
    DXP_BACKACC = 7,          // "K" take-back answer
    DXP_GAMEREQ_FISCHER = 8,  // "F" game request with incremental time
};

// The reason digit of DXP_GAMEEND, seen from the sender's side.
enum DxpGameEndReason : std::int16_t {
    DXP_END_UNKNOWN = 0,
    DXP_END_SENDER_LOSES = 1,
    DXP_END_DRAW = 2,
    DXP_END_SENDER_WINS = 3,
};

// The answer digit of DXP_GAMEACC and DXP_BACKACC: 0 accepts, any other
// digit refuses. We refuse with 1.
enum DxpAnswer : std::int16_t {
    DXP_ACCEPTED = 0,
    DXP_REFUSED = 1,
};

// Event posted when the connection is lost (beside the kinds 1 to 8).
inline constexpr int DXP_CONNECTION_LOST = 100;

inline constexpr int DXP_MAX_TEXT = 132;       // characters before the zero byte
inline constexpr int DXP_NAME_LENGTH = 32;
inline constexpr int DXP_CHAT_LENGTH = 126;
inline constexpr int DXP_BOARD_LENGTH = 50;
inline constexpr int DXP_MAX_CAPTURES = 20;    // a side never has more pieces to lose

// One message, a kind tag and the union of the fields of all kinds.
struct DxpMessage {
    std::int32_t kind = DXP_NONE;

    // R, F
    std::int16_t version = 1;
    char follower_colour = 'W';  // 'W' or 'Z': the colour the receiver plays
    double time = 0;             // minutes (R) or initial seconds (F)
    double increment = 0;        // seconds (F)
    std::int16_t moves = 0;      // moves per time control (R)
    char start = 'A';            // 'A' initial position, else the colour to move of `board`
    std::string board;           // 50 characters "e", "w", "W", "z", "Z" when a position follows

    // R, F, A: at most 32 characters, without trailing spaces when parsed
    std::string name;

    std::int16_t acceptance_code = DXP_ACCEPTED;  // A: a DxpAnswer digit

    // M
    std::int16_t move_time = 0;  // seconds
    std::int16_t origin = 0;     // squares 1 to 50
    std::int16_t destination = 0;
    std::int16_t captured_count = 0;
    std::int16_t captured[DXP_MAX_CAPTURES] = {};  // in the order of the capture

    // E
    DxpGameEndReason reason = DXP_END_UNKNOWN;
    std::int16_t stop_code = 0;

    std::string text;  // C: at most 126 characters

    // B
    std::int16_t move_number = 0;
    char colour = 'W';

    std::int16_t answer = DXP_ACCEPTED;  // K: a DxpAnswer digit

    friend bool operator==(const DxpMessage &, const DxpMessage &) = default;
};

// The letter of a kind, or 0 for no kind.
char dxp_kind_letter(int kind);
// The kind of a first letter, DXP_NONE for an unknown letter.
int dxp_letter_kind(char letter);
