/*
 * Formats a search report into strings for the display and for the log. The display lines take
 * their labels from the language table, while the log lines have theirs written into the format.
 * The lines about a single best move end with the variation, those about all scores with the list
 * of moves.
 */
#include "game/search_text.h"

#include <cstdio>

#include "app/languages.h"
#include "board/move_text.h"

namespace {


std::string score_list(const SearchInfo &info) {
    std::string list;
    char move[32], item[64];
    for (const ScoredMove &m : info.scores) {
        std::snprintf(item, sizeof item, "%s,%d  ", move_text(info.root, m.move, move), m.score);
        list += item;
    }
    return list;
}

double kilonodes_per_second(const SearchInfo &info) {
    // Nodes per millisecond equal thousands per second: 617000 nodes in 0.5 seconds give 1234.
    return static_cast<double>(info.nodes) / (info.seconds * 1000.0);
}

}  // namespace

std::string principal_variation_text(const SearchInfo &info) {
    if (info.pv.empty()) return "";
    char move[32];
    std::string text = language_text(237);
    // Each move is written from the position before it, so p has to step along with the variation.
    Position p = info.root;
    for (const Move &m : info.pv) {
        text += " ";
        text += move_text(p, m, move);
        p = m;
    }
    return text;
}

std::string info_line(const SearchInfo &info) {
    char text[2000];
    // The variation stands last, so when the line outgrows the buffer snprintf cuts its tail and
    // the figures before it survive.
    std::snprintf(text, sizeof text, "%s%c%d,  %s %d/%.1f/%d,  %.1f %s,  %.0f %s,  %s", language_text(234).c_str(),
                  info.bound, info.score, language_text(235).c_str(), info.depth, info.average_leaf_ply,
                  info.selective_depth, info.seconds, language_text(238).c_str(), kilonodes_per_second(info),
                  language_text(236).c_str(), principal_variation_text(info).c_str());
    return text;
}

std::string iteration_log_line(const SearchInfo &info) {
    char move[32], line[2400];
    // Only the label of the variation at the end follows the current language.
    std::snprintf(line, sizeof line,
                  "best %s, value %d, depth %d/%.1f/%d, nodes %llu, time %.3f, %.0f kN/s, db %u, %s\n",
                  move_text(info.root, info.best, move), info.score, info.depth, info.average_leaf_ply,
                  info.selective_depth, static_cast<unsigned long long>(info.nodes), info.seconds,
                  kilonodes_per_second(info), static_cast<unsigned>(info.db_probes),
                  principal_variation_text(info).c_str());
    return line;
}

std::string allscores_text(const SearchInfo &info) {
    char text[2000];
    std::snprintf(text, sizeof text, "%s %d,  %.1f %s,  %s", language_text(235).c_str(), info.depth, info.seconds,
                  language_text(238).c_str(), score_list(info).c_str());
    return text;
}

std::string allscores_log_line(const SearchInfo &info) {
    char line[2400];
    std::snprintf(line, sizeof line, "time %.2fs, depth %d, nodes %llu, %s\n", info.seconds, info.depth,
                  static_cast<unsigned long long>(info.nodes), score_list(info).c_str());
    return line;
}
