/*
 * Checks a folder for the raw files a set needs, looking only at whether they exist, not at what
 * they hold.
 */
#include "egdbwrite/set_source.h"

#include <filesystem>

#include "egdbsolve/slice_store.h"
#include "egdbwrite/set_layout.h"

std::string first_missing_values(const std::string &from, const std::vector<SetFile> &files) {
    SliceStore store;
    store.folder = from;
    for (const SetFile &f : files)
        for (const SliceId &s : f.slices)
            if (!std::filesystem::exists(slice_path(store, s))) return slice_path(store, s);
    return "";
}

int largest_complete_set(const std::string &from) {
    int n = 0;
    // Each set includes all smaller counts, so the first gap ends the search and larger counts
    // cannot be complete.
    for (int p = 2; p <= 6 && first_missing_values(from, set_files(p)).empty(); ++p) n = p;
    return n;
}
