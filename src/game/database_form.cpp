/*
 * Converts between the stored settings and the rows and texts of the database dialog, and works
 * out what the engine must be told. database_form fills the form; store_database_form checks it,
 * writes it to two records and has database_changes compare the engine's old values with the new
 * ones. The two directory checks only put into words what detect_database finds.
 */
#include "game/database_form.h"

#include "app/builtin_texts.h"
#include "egdb/detect_database.h"
#include "egdb/egdb_driver.h"
#include "game/form_numbers.h"
#include "game/text_format.h"

namespace {

constexpr int HASH_SIZES[] = {16, 32, 64, 128, 256, 512};
constexpr int MAX_PIECES[] = {-1, 9, 8, 7, 6, 5, 4, 3, 2};
// One less than the field, which leaves room for the terminating zero.
constexpr std::size_t DIRECTORY_MAX = TEXT_PATH_SIZE - 1;

// The language's text only when it asks for the same arguments as ours.
std::string with_number(int text_id, int number) { return format_text(text_id, number); }

std::string with_text(int text_id, const std::string &value) { return format_text(text_id, value.c_str()); }

bool is_wld_kind(int kind) {
    return kind == EGDB_WLD_PARTIALS || kind == 2 || kind == EGDB_WLD_VMAP || kind == EGDB_WLD_IDX1;
}

}  // namespace

std::span<const int> hash_size_rows() { return HASH_SIZES; }
std::span<const int> max_pieces_rows() { return MAX_PIECES; }

// An unlisted value is not kept: a hash size of 100 shows as row 0, and storing the untouched form
// then writes 16.
int row_of(std::span<const int> rows, int value) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == value) return static_cast<int>(i);
    return 0;
}

DatabaseForm database_form(const Settings &s) {
    DatabaseForm f;
    f.hash_row = row_of(hash_size_rows(), s.hash_mb);
    f.wld_enable = s.wld_enable != 0;
    f.wld_directory = s.wld_directory;
    f.cache_mb = std::to_string(s.wld_cache_mb);
    f.max_pieces_row = row_of(max_pieces_rows(), s.wld_max_pieces);
    f.parallel_init = s.wld_parallel_init != 0;
    f.aux_enable = s.aux_enable != 0;
    f.aux_directory = s.aux_directory;
    return f;
}

DatabaseChanges database_changes(const Settings &in_engine, const Settings &s) {
    DatabaseChanges changes;
    changes.hash = s.hash_mb != in_engine.hash_mb;
    // A new hash size counts as a win/loss/draw change too. wld_parallel_init is not compared, so
    // altering it alone reports no change.
    changes.wld = changes.hash || s.wld_max_pieces != in_engine.wld_max_pieces ||
                  (s.wld_enable != 0) != (in_engine.wld_enable != 0) ||
                  std::string(s.wld_directory) != std::string(in_engine.wld_directory) ||
                  s.wld_cache_mb != in_engine.wld_cache_mb;
    changes.aux = (s.aux_enable != 0) != (in_engine.aux_enable != 0) ||
                  std::string(s.aux_directory) != std::string(in_engine.aux_directory);
    return changes;
}

int store_database_form(const DatabaseForm &form, Settings &s, Settings &in_engine, DatabaseChanges &changes) {
    // Both checks come before the first write, so a refused form leaves the settings and `changes`
    // as they were.
    const auto cache = parse_whole_number(form.cache_mb);
    if (!cache) return TEXT_NOT_A_NUMBER;
    if (*cache < 0) return TEXT_NEGATIVE_CACHE;
    // A row outside the list, such as -1, falls back to the first entry instead of reading past
    // the array.
    const auto row = [](int r, std::span<const int> rows) { return r >= 0 && r < static_cast<int>(rows.size()) ? r : 0; };
    const int hash_mb = hash_size_rows()[row(form.hash_row, hash_size_rows())];
    const int max_pieces = max_pieces_rows()[row(form.max_pieces_row, max_pieces_rows())];
    const std::string wld_dir = form.wld_directory.substr(0, DIRECTORY_MAX);
    const std::string aux_dir = form.aux_directory.substr(0, DIRECTORY_MAX);
    // Starts from the engine's record, so its fields outside this dialog keep their values.
    Settings stored = in_engine;
    for (Settings *record : {&s, &stored}) {
        record->hash_mb = hash_mb;
        record->wld_max_pieces = max_pieces;
        record->wld_enable = form.wld_enable ? 1 : 0;
        set_text_field(record->wld_directory, wld_dir);
        record->wld_cache_mb = *cache;
        record->wld_parallel_init = form.parallel_init ? 1 : 0;
        record->aux_enable = form.aux_enable ? 1 : 0;
        set_text_field(record->aux_directory, aux_dir);
    }
    // Must come before in_engine is overwritten, or no difference would be found.
    changes = database_changes(in_engine, stored);
    in_engine = stored;
    return 0;
}

std::string wld_directory_check(const std::string &directory) {
    int kind = -1, pieces = 0;
    // A set of another kind gets the same answer as a directory where detection fails.
    if (detect_database(directory, &kind, &pieces) == 0 && is_wld_kind(kind)) return with_number(172, pieces);
    return with_text(171, directory);
}

std::string aux_directory_check(const std::string &directory) {
    int kind = -1, pieces = 0;
    if (detect_database(directory, &kind, &pieces) == 0) {
        if (kind == EGDB_MTC) return with_number(177, pieces);
        if (kind == EGDB_DTW) return with_number(250, pieces);
    }
    return with_text(176, directory);
}
