#pragma once
// The program's built-in English texts by string id. Language files may
// replace any of them (see language_text in app/languages.h).

inline constexpr int FIRST_TEXT_ID = 132;
inline constexpr int LAST_TEXT_ID = 256;
// The dialogs' messages for values out of range and the board window's
// title, after the table above.
inline constexpr int FIRST_MESSAGE_ID = 300;
inline constexpr int LAST_MESSAGE_ID = 304;
inline constexpr int TEXT_NOT_A_NUMBER = 300;
inline constexpr int TEXT_TOO_FEW_MOVES = 301;
inline constexpr int TEXT_NEGATIVE_TIME = 302;
inline constexpr int TEXT_BOARD_TITLE = 303;
inline constexpr int TEXT_NEGATIVE_CACHE = 304;

// The texts of the engines of other programs, a block of their own.
inline constexpr int FIRST_ENGINE_TEXT_ID = 320;
inline constexpr int LAST_ENGINE_TEXT_ID = 328;
inline constexpr int TEXT_ENGINE_NOT_RUNNING = 320;
inline constexpr int TEXT_ENGINES_NOT_STARTED = 321;
inline constexpr int TEXT_ALLSCORES_NEEDS_BUILTIN = 322;
inline constexpr int TEXT_BUILTIN_ENGINE = 323;
inline constexpr int TEXT_ENGINES_NOT_SAVED = 324;
inline constexpr int TEXT_CHOOSE_ENGINE_PROGRAM = 325;
inline constexpr int TEXT_ENGINE_NOT_ADDED = 326;
inline constexpr int TEXT_ENGINES_FILE_UNREADABLE = 327;
inline constexpr int TEXT_ENGINES_BUSY = 328;

// The English text of a string id; "" for an id outside the tables.
const char *builtin_text(int id);
