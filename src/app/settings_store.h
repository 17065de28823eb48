#pragma once
// The settings records of this run and their files "settings" and
// "settings2" in the user's configuration folder
// ($XDG_CONFIG_HOME or ~/.config, then "Quillfen/Tarnwick International/").

#include <string>

#include "app/settings.h"
#include "app/settings3.h"
#include "app/settings4.h"

// The records in use; owned by the user-interface thread.
Settings &app_settings();
Settings2 &app_settings2();
Settings3 &app_settings3();
Settings4 &app_settings4();

// True after the settings were replaced by their defaults (no valid stored
// record, or a reset); start-up then computes the window layout.
bool &settings_were_defaulted();
// The PDN file name shared by the open and save dialogs.
std::string &remembered_pdn_file();

// The folder of the settings files with a trailing '/'; "" when there is no
// configuration folder.
std::string settings_folder();

// Defaults for this machine: databases beside the program file, hash table
// and cache sized from the physical memory.
Settings machine_default_settings();
// Replaces app_settings() by the machine defaults, clears the remembered PDN
// file name and marks the settings as defaulted. Settings2 is kept.
void default_settings();

// Reads the records from `folder`; a missing, short or altered record gives
// its defaults (each record on its own: files written before "settings3"
// or "settings4" existed still load). A stored language whose file is not loaded becomes English.
void load_settings_from(const std::string &folder);
void load_settings();
// Writes the four records into `folder` (created when missing), each through a
// temporary file and a rename. Returns false on failure, which leaves the old
// files as they were; callers may ignore it.
bool save_settings_to(const std::string &folder);
// The caller records the window placements into app_settings() first.
bool save_settings();
