/*
 * Holds the settings records of the run and moves them between memory and four files in one
 * folder. Loading tests length and seal, decodes, corrects the first two records' values and then
 * replaces the records in memory; a record that fails gets defaults without affecting the others.
 * Saving encodes what is in memory and replaces each file. The accessors return references to
 * function-local statics, so callers share and change the same objects.
 */
#include "app/settings_store.h"

#include "app/folders.h"
#include "app/languages.h"
#include "app/settings_check.h"
#include "app/settings_defaults.h"
#include "app/version.h"
#include "platform/file_system.h"
#include "platform/memory_info.h"
#include "platform/program_file.h"
#include "platform/regular_file.h"
#include "platform/user_folders.h"

// Created on first use with the member defaults of Settings; machine-specific values arrive
// through load_settings_from or default_settings.
Settings &app_settings() {
    static Settings settings;
    return settings;
}

Settings4 &app_settings4() {
    static Settings4 settings;
    return settings;
}

Settings3 &app_settings3() {
    static Settings3 settings;
    return settings;
}

Settings2 &app_settings2() {
    static Settings2 settings;
    return settings;
}

bool &settings_were_defaulted() {
    static bool defaulted = false;
    return defaulted;
}

std::string &remembered_pdn_file() {
    static std::string name;
    return name;
}

std::string settings_folder() {
    const std::string config = config_home();
    if (config.empty()) return {};
    return config + "/" + MAKER_NAME + "/" + PROGRAM_NAME + "/";
}

Settings machine_default_settings() {
    std::string program_file = app_folders().program_file;
    // Asks the platform when app_folders() names no program file.
    if (program_file.empty()) program_file = program_file_path();
    // An installed program finds its databases with its other shipped files.
    return make_default_settings(shipped_files_folder(folder_of(program_file)), physical_memory_mb(),
                                 app_folders().data_folder);
}

void default_settings() {
    remembered_pdn_file().clear();
    settings_were_defaulted() = true;
    app_settings() = machine_default_settings();
}

namespace {

// A stored record: a regular file of exactly the record's size, else nothing.
bool read_record(const std::string &path, std::size_t size, std::string &bytes) {
    // The reason for a failed read is dropped, since callers treat a missing and a wrongly sized
    // file alike.
    std::string why;
    return read_regular_file(path, size, bytes, why) && bytes.size() == size;
}

// A record added after the first two: stored and checked on its own, its
// defaults when it is missing (files written before it existed) or altered.
template <typename Record>
Record later_record(const std::string &folder, const char *name, std::size_t size,
                    bool (*decode)(const std::string &, Record &)) {
    Record record;
    std::string bytes;
    // The tests run left to right, so decode sees only bytes of the right size, and an empty
    // folder name causes no read.
    if (folder.empty() || !read_record(folder + name, size, bytes) || !decode(bytes, record)) record = Record();
    return record;
}

}  // namespace

void load_settings_from(const std::string &folder) {
    std::string bytes;
    Settings settings;
    if (!folder.empty() && read_record(folder + "settings", SETTINGS_SIZE, bytes) && decode_settings(bytes, settings)) {
        // Values out of range take this machine's defaults, but the record still counts as loaded
        // and the defaulted flag is cleared below.
        check_settings(settings, machine_default_settings());
        app_settings() = settings;
        settings_were_defaulted() = false;
    } else {
        default_settings();
    }
    Settings2 settings2;
    if (folder.empty() || !read_record(folder + "settings2", SETTINGS2_SIZE, bytes) || !decode_settings2(bytes, settings2))
        settings2 = Settings2();
    check_settings2(settings2);
    app_settings2() = settings2;
    app_settings3() = later_record<Settings3>(folder, "settings3", SETTINGS3_SIZE, decode_settings3);
    app_settings4() = later_record<Settings4>(folder, "settings4", SETTINGS4_SIZE, decode_settings4);
    // Changed after the record was copied, so app_settings2() keeps the user's language and the
    // next save writes it back, while this run uses English.
    if (!language_available(settings2.language)) settings2.language = CMD_LANGUAGE_ENGLISH;
    set_current_language(settings2.language);
}

void load_settings() { load_settings_from(settings_folder()); }

namespace {

// Creates each missing folder of an absolute path ending in '/'.
bool make_folders(const std::string &folder) {
    // The search starts at 1 to pass over the root slash: "/a/b/" makes "/a" and then "/a/b".
    // Parents come first, and the first failure ends the loop.
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
        if (!make_folder(folder.substr(0, slash))) return false;
    return true;
}

}  // namespace

bool save_settings_to(const std::string &folder) {
    if (folder.empty() || !make_folders(folder)) return false;
    // Each result gets its own variable so that a failed write does not skip the later ones, as
    // one && chain of calls would. A false return can therefore go with some files already
    // replaced.
    const bool first = replace_file_atomically(folder + "settings", encode_settings(app_settings()));
    const bool second = replace_file_atomically(folder + "settings2", encode_settings2(app_settings2()));
    const bool third = replace_file_atomically(folder + "settings3", encode_settings3(app_settings3()));
    const bool fourth = replace_file_atomically(folder + "settings4", encode_settings4(app_settings4()));
    return first && second && third && fourth;
}

bool save_settings() { return save_settings_to(settings_folder()); }
