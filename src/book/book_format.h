#pragma once
// The book file "Tarnwick.odb": a 32-byte header, the king sets and the
// position slots, everything after the header passed through a nibble
// substitution. All integers are 32-bit little-endian.

#include <cstdint>
#include <string>

#include "board/position.h"

inline constexpr const char *BOOK_FILE_NAME = "Tarnwick.odb";
inline constexpr const char *BOOK_VERSION = "3.00";
inline constexpr std::size_t BOOK_HEADER_SIZE = 32;
inline constexpr std::size_t BOOK_VERSION_SIZE = 16;
inline constexpr std::size_t BOOK_KING_SET_SIZE = 8;
inline constexpr std::size_t BOOK_SLOT_SIZE = 20;
inline constexpr int BOOK_NO_MOVE = 127;           // second move index: none
inline constexpr int BOOK_MAX_MOVE_INDEX = 126;
inline constexpr int BOOK_MAX_KING_SETS = 2048;    // 11 bits of king set index
inline constexpr int BOOK_MIN_VALUE = -2048;       // 12-bit values
inline constexpr int BOOK_MAX_VALUE = 2047;

// One position slot, decoded. Black words both 0: empty.
struct BookSlot {
    std::uint32_t info = 0;
    Bitboard black = 0;
    Bitboard white = 0;
};

// The fields of an info word.
struct BookInfo {
    bool has_kings = false;
    int side = 0;
    int best = 0;
    int second = BOOK_NO_MOVE;  // always none with kings
    int king_set = 0;           // only with kings
    int value = 0;
};

BookInfo decode_book_info(std::uint32_t info);
// Values outside the 12-bit range are clamped; indexes must fit their fields.
std::uint32_t encode_book_info(const BookInfo &info);

// The byte substitution of everything after the header, and its inverse.
std::uint8_t book_encode_byte(std::uint8_t b);
std::uint8_t book_decode_byte(std::uint8_t b);
void book_encode(std::string &bytes, std::size_t from);
void book_decode(std::string &bytes, std::size_t from);

// Little-endian words in a byte string.
std::uint32_t book_word(const std::string &bytes, std::size_t offset);
void book_put_word(std::string &bytes, std::uint32_t w);
