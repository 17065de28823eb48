#include "game/score_track.h"

#include <cstddef>

void record_score(ScoreTrack &t, int entry, int score) {
    if (entry < 0) return;
    if (t.by_entry.size() <= static_cast<std::size_t>(entry)) t.by_entry.resize(static_cast<std::size_t>(entry) + 1);
    t.by_entry[static_cast<std::size_t>(entry)] = score;
}

void forget_scores_from(ScoreTrack &t, int entry) {
    if (entry < 0) entry = 0;
    if (t.by_entry.size() > static_cast<std::size_t>(entry)) t.by_entry.resize(static_cast<std::size_t>(entry));
}

std::optional<int> score_of(const ScoreTrack &t, int entry) {
    if (entry < 0 || static_cast<std::size_t>(entry) >= t.by_entry.size()) return std::nullopt;
    return t.by_entry[static_cast<std::size_t>(entry)];
}
