/*
 * Keeps scores and marks in two vectors indexed by history entry, which grow separately when
 * written. Reads outside a vector give no score or MoveMark::NONE, so callers need not check the
 * length.
 */
#include "game/score_track.h"

#include <cstddef>

void record_score(ScoreTrack &t, int entry, int score) {
    if (entry < 0) return;
    // Recording entry 4 in an empty track makes five slots, with 0 to 3 left without a score.
    if (t.by_entry.size() <= static_cast<std::size_t>(entry)) t.by_entry.resize(static_cast<std::size_t>(entry) + 1);
    t.by_entry[static_cast<std::size_t>(entry)] = score;
}

void forget_scores_from(ScoreTrack &t, int entry) {
    if (entry < 0) entry = 0;
    // Only shrinks: entry 3 keeps 0 to 2, and a shorter vector stays as it is.
    if (t.by_entry.size() > static_cast<std::size_t>(entry)) t.by_entry.resize(static_cast<std::size_t>(entry));
    if (t.marks.size() > static_cast<std::size_t>(entry)) t.marks.resize(static_cast<std::size_t>(entry));
}

void record_mark(ScoreTrack &t, int entry, MoveMark mark) {
    if (entry < 0) return;
    // Skipped slots are zero-initialised, which is MoveMark::NONE.
    if (t.marks.size() <= static_cast<std::size_t>(entry)) t.marks.resize(static_cast<std::size_t>(entry) + 1);
    t.marks[static_cast<std::size_t>(entry)] = mark;
}

MoveMark mark_of_entry(const ScoreTrack &t, int entry) {
    if (entry < 0 || static_cast<std::size_t>(entry) >= t.marks.size()) return MoveMark::NONE;
    return t.marks[static_cast<std::size_t>(entry)];
}

std::optional<int> score_of(const ScoreTrack &t, int entry) {
    if (entry < 0 || static_cast<std::size_t>(entry) >= t.by_entry.size()) return std::nullopt;
    return t.by_entry[static_cast<std::size_t>(entry)];
}
