/*
 * Rebuilds the record list of a whole series from its shares. First each file is given its place
 * by share index, which also finds strangers, duplicates and gaps. Only when all places are filled
 * are the items dealt back in turn, one from each share, which undoes the way the series was cut.
 */
#include "training/share_join.h"

#include <cstdint>

namespace {

std::string share_text(const ShareHeader &h) { return std::to_string(h.index) + "/" + std::to_string(h.count); }

// Everything but the index, which has to differ between shares; the header's own == would compare
// that too.
bool same_series(const ShareHeader &a, const ShareHeader &b) {
    return a.kind == b.kind && a.series == b.series && a.items == b.items && a.count == b.count;
}

// Which file holds each share index; false when a file does not belong.
bool place_shares(const std::string &kind, const std::vector<NamedShare> &shares, std::vector<int> &holder,
                  std::string &error) {
    // Needs at least one share, which join_shares() makes sure of. The first file sets the series
    // the others are measured against.
    const NamedShare &first = shares.front();
    holder.assign(static_cast<std::size_t>(first.share.header.count), -1);
    for (std::size_t k = 0; k < shares.size(); ++k) {
        const NamedShare &s = shares[k];
        const ShareHeader &h = s.share.header;
        if (h.kind != kind) return error = s.file + " holds a " + h.kind + " share, not a " + kind + " share", false;
        if (!same_series(h, first.share.header))
            return error = s.file + " holds share " + share_text(h) + " of another series (" + h.series + ", " +
                           std::to_string(h.items) + " items) than " + first.file + " (" + first.share.header.series +
                           ", " + std::to_string(first.share.header.items) + " items)",
                   false;
        // The series check above has to come first: it makes h.count equal to the size of
        // `holder`, so an index below its own count fits.
        int &at = holder[static_cast<std::size_t>(h.index)];
        // -1 stands for a place not yet filled; otherwise the entry is a position in `shares`,
        // which gives the other file's name.
        if (at >= 0) return error = shares[static_cast<std::size_t>(at)].file + " and " + s.file + " both hold share " + share_text(h), false;
        at = static_cast<int>(k);
    }
    // All gaps are gathered into one message: with shares 0 and 2 of 4 at hand it names 1/4 and
    // 3/4.
    std::string missing;
    for (std::size_t i = 0; i < holder.size(); ++i)
        if (holder[i] < 0) missing += (missing.empty() ? "" : ", ") + std::to_string(i) + "/" + std::to_string(holder.size());
    if (!missing.empty()) return error = "missing share" + std::string(missing.find(',') == std::string::npos ? " " : "s ") + missing + " of the series of " + first.file, false;
    return true;
}

}  // namespace

bool join_shares(const std::string &kind, const std::vector<NamedShare> &shares, std::vector<TrainingRecord> &records,
                 std::string &error) {
    if (shares.empty()) return error = "no share to join", false;
    std::vector<int> holder;
    if (!place_shares(kind, shares, holder, error)) return false;
    const int count = static_cast<int>(holder.size());
    const long items = shares.front().share.header.items;
    // Where the next item of each share starts: its item number and its first record.
    std::vector<std::size_t> next_item(holder.size(), 0), next_record(holder.size(), 0);
    // Cleared only after the checks, so a refused join leaves the caller's records alone.
    records.clear();
    for (long item = 0; item < items; ++item) {
        // With 4 shares, item 6 is in share 2, as the second item there after item 2.
        const std::size_t s = static_cast<std::size_t>(item % count);
        const Share &share = shares[static_cast<std::size_t>(holder[s])].share;
        // Relies on each share having a count for each of its items, as share_from_bytes() reads
        // them. An item with 0 records adds nothing but still uses up its turn.
        const std::size_t n = share.item_records[next_item[s]++];
        const auto from = share.records.begin() + static_cast<std::ptrdiff_t>(next_record[s]);
        records.insert(records.end(), from, from + static_cast<std::ptrdiff_t>(n));
        next_record[s] += n;
    }
    return true;
}
