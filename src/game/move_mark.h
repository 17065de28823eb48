#pragma once
// The mark a game report gives a move, as written after it in PDN.

enum class MoveMark { NONE, GOOD, DUBIOUS, MISTAKE, BLUNDER };

// "", "!", "?!", "?" or "??".
inline const char *mark_text(MoveMark m) {
    switch (m) {
    case MoveMark::GOOD: return "!";
    case MoveMark::DUBIOUS: return "?!";
    case MoveMark::MISTAKE: return "?";
    case MoveMark::BLUNDER: return "??";
    default: return "";
    }
}
