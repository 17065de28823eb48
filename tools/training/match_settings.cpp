/*
 * Builds one line of text out of the match options that decide its games: both players, the
 * budget, the openings and the rules. The line is compared as a whole when a record is opened, so
 * any change of wording or order here makes existing records count as other settings. The number
 * of games, the jobs and the sequential test are left out, so these may differ when a match goes
 * on.
 */
#include "training/match_settings.h"

#include <cstdio>

#include "training/share_file.h"

namespace {

std::string player_text(const std::string &weights, const HubPlayerSetup &hub, const std::string &network,
                        const std::string &book, const std::string &egdb) {
    // A Hub command takes precedence: weights, network, book and database are then not named.
    if (!hub.command.empty()) {
        std::string text = "hub";
        for (const std::string &word : hub.command) text += " " + word;
        for (const auto &[name, value] : hub.params) text += " param " + name + "=" + value;
        return text;
    }
    std::string text = "weights " + weights;
    if (!network.empty()) text += " network " + network;
    if (!book.empty()) text += " book " + book;
    if (!egdb.empty()) text += " egdb " + egdb;
    return text;
}

std::string budget_text(const SearchBudget &b) {
    char text[64];
    // The first positive limit wins: nodes, then seconds, then depth.
    if (b.nodes > 0) std::snprintf(text, sizeof text, "nodes %llu", static_cast<unsigned long long>(b.nodes));
    else if (b.seconds > 0) std::snprintf(text, sizeof text, "time %g", b.seconds);
    else std::snprintf(text, sizeof text, "depth %d", b.depth);
    return text;
}

// The ballots by their number of moves; starting positions by their count
// and the CRC-32 of their texts, whatever the file is called.
std::string openings_text(const MatchOptions &o) {
    if (o.starts.empty()) return std::to_string(o.ballots) + "-move ballots";
    // The newline after each text keeps the boundaries in the checksum, so "ab", "c" differs from
    // "a", "bc".
    std::string all;
    for (const Opening &start : o.starts) all += start.text + "\n";
    char text[64];
    std::snprintf(text, sizeof text, "%zu positions crc %08x", o.starts.size(),
                  bytes_crc32(reinterpret_cast<const unsigned char *>(all.data()), all.size()));
    return text;
}

}  // namespace

std::string match_settings_line(const MatchOptions &o) {
    // The book mode is named only when a player has a book.
    const bool books = !o.book_a.empty() || !o.book_b.empty();
    return "tarnwick match: a " + player_text(o.a, o.hub_a, o.network_file_a, o.book_a, o.egdb_a) + "; b " +
           player_text(o.b, o.hub_b, o.network_file_b, o.book_b, o.egdb_b) + "; " + budget_text(o.budget) + "; " +
           openings_text(o) + " from " + std::to_string(o.first_opening) + "; win score " +
           std::to_string(o.rules.win_score) + " for " + std::to_string(o.rules.win_plies) + " plies; draw after " +
           std::to_string(o.rules.max_plies) + " plies" + (books ? "; book mode " + std::to_string(o.book_mode) : "");
}
