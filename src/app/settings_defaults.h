#pragma once
// Built-in defaults of the settings records, adjusted to the machine.

#include <string>

#include "app/settings.h"

struct MemorySizing {
    int hash_mb;
    int cache_mb;
};

// Hash table and database cache sizes for a machine with `memory_mb`
// megabytes of physical memory; together they stay within 1700 MB.
MemorySizing memory_sizing(long long memory_mb);

// The defaults for a program whose shipped files lie in `program_file_folder`
// (ending in '/'): the databases "wld_database" and "mtc_database" (else
// "dtw_database") there are used when they exist, else those of the same
// name in `data_folder` (the user's
// data folder, ending in '/'; empty: none), and the hash table and cache are
// sized from `memory_mb` (negative: unknown, the fixed defaults stay).
Settings make_default_settings(const std::string &program_file_folder, long long memory_mb,
                               const std::string &data_folder = {});
