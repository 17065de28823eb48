#pragma once
// The program's built-in English texts by string id. Language files may
// replace any of them (see language_text in app/languages.h).

inline constexpr int FIRST_TEXT_ID = 132;
inline constexpr int LAST_TEXT_ID = 252;

// The English text of a string id; "" for an id outside the table.
const char *builtin_text(int id);
