/*
 * Builds a Settings record from what the machine has: the databases found on disk and the amount
 * of physical memory. For each database name the program's folder is tried before the data folder.
 * What is not found or not known leaves the built-in value or switches the feature off.
 */
#include "app/settings_defaults.h"

#include <algorithm>

#include "platform/file_system.h"

// The memory band picks the hash size and the amount held back from the cache: 1024 MB gives a
// hash of 64 and a cache of 1024 - 614 = 410.
MemorySizing memory_sizing(long long memory_mb) {
    const long long m = memory_mb;
    long long hash, cache;
    if (m > 8000) {
        hash = 256, cache = m - 2356;
    } else if (m > 6000) {
        hash = 256, cache = m - 2056;
    } else if (m > 4000) {
        hash = 128, cache = m - 1428;
    } else if (m > 2000) {
        hash = 128, cache = m - 828;
    } else if (m >= 700) {
        hash = 64, cache = m - 614;
    } else if (m >= 250) {
        // At 300 MB the difference is -32, so the floor of 32 applies.
        hash = 32, cache = std::max(m - 332, 32LL);
    } else {
        hash = 32, cache = std::max(m - 182, 32LL);
    }
    // At 8192 MB the cache of 5836 is cut to 1700 - 256 = 1444.
    cache = std::min(cache, 1700 - hash);
    return {static_cast<int>(hash), static_cast<int>(cache)};
}

namespace {

// A database folder beside the program: the path when the name exists and
// fits the settings field, else "".
std::string database_beside(const std::string &folder, const char *name) {
    if (folder.empty()) return {};
    const std::string path = folder + name;
    // The field needs a byte for its final zero, so 259 characters is the longest path; a longer
    // one would be cut by set_text_field and name another place.
    if (path.size() >= TEXT_PATH_SIZE || !path_exists(path)) return {};
    return path;
}

// The database beside the program, else the one in the data folder.
std::string default_database(const std::string &program_folder, const std::string &data_folder, const char *name) {
    const std::string beside = database_beside(program_folder, name);
    return beside.empty() ? database_beside(data_folder, name) : beside;
}

}  // namespace

Settings make_default_settings(const std::string &program_file_folder, long long memory_mb,
                               const std::string &data_folder) {
    Settings s;
    const std::string wld = default_database(program_file_folder, data_folder, "wld_database");
    set_text_field(s.wld_directory, wld);
    if (wld.empty()) s.wld_enable = 0;
    std::string aux = default_database(program_file_folder, data_folder, "mtc_database");
    // Reached only when neither folder has an mtc_database, so one in the data folder wins over a
    // dtw_database beside the program.
    if (aux.empty()) aux = default_database(program_file_folder, data_folder, "dtw_database");
    set_text_field(s.aux_directory, aux);
    if (memory_mb >= 0) {
        const MemorySizing sizing = memory_sizing(memory_mb);
        s.hash_mb = sizing.hash_mb;
        s.wld_cache_mb = sizing.cache_mb;
    }
    return s;
}
