#pragma once
// The endgame database and hash table dialog without its window: the lists it
// offers, the values it stores, which changes the engine must hear of, and
// the answers of "Check Dir.".

#include <span>
#include <string>

#include "app/settings.h"

// "Hashtable size (mb)": 16, 32, ... 512 (16 shifted left by the row).
std::span<const int> hash_size_rows();
// "Max. pieces": -1 (no limit), then 9 down to 2.
std::span<const int> max_pieces_rows();
// The row of a stored value; the first row when it is not in the list.
int row_of(std::span<const int> rows, int value);

struct DatabaseForm {
    int hash_row = 0;
    bool wld_enable = false;
    std::string wld_directory;
    std::string cache_mb;
    int max_pieces_row = 0;
    bool parallel_init = true;  // "in parallel with search" (row 1), else "before search"
    bool aux_enable = false;
    std::string aux_directory;
};

DatabaseForm database_form(const Settings &s);

// What changed for the engine: the win/loss/draw database (and with it the
// hash table), the auxiliary database.
struct DatabaseChanges {
    bool wld = false;
    bool hash = false;
    bool aux = false;
};

// What differs between the database values the engine was given last
// (`in_engine`) and those of `s`.
DatabaseChanges database_changes(const Settings &in_engine, const Settings &s);

// Checks the form; on success stores it into the settings, compares it with
// the values the engine was given last (`in_engine`, then brought up to
// date), fills `changes` and returns 0. Otherwise stores nothing and returns
// the id of the message. The engine's values are the ones that count: a
// directory "Check Dir." or "Browse..." already put into the settings is
// still a change for the engine.
int store_database_form(const DatabaseForm &form, Settings &s, Settings &in_engine, DatabaseChanges &changes);

// The message of "Check Dir.": texts 172 or 171 for the win/loss/draw
// database, 177, 250 or 176 for the auxiliary one.
std::string wld_directory_check(const std::string &directory);
std::string aux_directory_check(const std::string &directory);
