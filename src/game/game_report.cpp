/*
 * Turns a run of searches into marked moves and totals for each side. game_report walks
 * neighbouring searches in order, and judge_move compares the best score with that of the move
 * played. Scores arrive from Black's point of view, so both are turned to the mover's view and
 * capped before they are subtracted.
 */
#include "game/game_report.h"

#include <algorithm>

namespace {

int capped(int score) { return std::clamp(score, -REPORT_SCORE_CAP, REPORT_SCORE_CAP); }

// A score of Black's point of view as the mover sees it.
int for_mover(int side, int black_score) { return side == BLACK ? capped(black_score) : -capped(black_score); }

// Finds a move by comparing whole positions; null when the list is empty or lacks it.
const ScoredMove *scored(const SearchedPosition &p, const Position &after) {
    for (const ScoredMove &m : p.move_scores)
        if (m.move == after) return &m;
    return nullptr;
}

// The only move that keeps the result: every other move loses at least a
// blunder's margin more, and the game is not lost already.
bool only_move(const SearchedPosition &before, int played) {
    if (before.move_scores.size() < 2 || played <= -MISTAKE_LOSS) return false;
    int close = 0;
    // The played move counts itself with difference 0, so 1 means that no other is close. With 50
    // played and others at -150 and -300 the differences are 200 and 350, and the count stays 1.
    for (const ScoredMove &m : before.move_scores) close += played - for_mover(before.side, m.score) < BLUNDER_LOSS;
    return close == 1;
}

void count(SideSummary &s, MoveMark m) {
    switch (m) {
    case MoveMark::BLUNDER: ++s.blunders; break;
    case MoveMark::MISTAKE: ++s.mistakes; break;
    case MoveMark::DUBIOUS: ++s.dubious; break;
    case MoveMark::GOOD: ++s.good; break;
    default: break;
    }
}

}  // namespace

MoveMark mark_for_loss(int loss) {
    if (loss >= BLUNDER_LOSS) return MoveMark::BLUNDER;
    if (loss >= MISTAKE_LOSS) return MoveMark::MISTAKE;
    if (loss >= DUBIOUS_LOSS) return MoveMark::DUBIOUS;
    return MoveMark::NONE;
}

MoveReport judge_move(const SearchedPosition &before, const SearchedPosition &after, int entry) {
    MoveReport r;
    r.entry = entry;
    r.side = before.side;
    const int best = for_mover(before.side, before.best_score);
    const ScoredMove *own = scored(before, after.position);
    const int played = own ? for_mover(before.side, own->score) : for_mover(before.side, after.best_score);
    // The two scores may come from different searches, so the move played can score above the best
    // one; that is no loss.
    r.loss = std::max(0, best - played);
    r.mark = mark_for_loss(r.loss);
    if (own && r.loss == 0 && only_move(before, played)) r.mark = MoveMark::GOOD;
    return r;
}

GameReport game_report(const std::vector<SearchedPosition> &searched, const std::vector<bool> &setup_entries) {
    GameReport report;
    for (std::size_t k = 1; k < searched.size(); ++k) {
        // Entry k is reached from k - 1, and a set-up entry has no move to judge.
        if (k < setup_entries.size() && setup_entries[k]) continue;
        const MoveReport r = judge_move(searched[k - 1], searched[k], static_cast<int>(k));
        count(r.side == WHITE ? report.white : report.black, r.mark);
        report.moves.push_back(r);
    }
    return report;
}
