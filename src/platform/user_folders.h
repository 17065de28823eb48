#pragma once
// The per-user folders of the desktop: home, configuration, documents and the
// runtime folder. Each returns an absolute path without a trailing slash, or
// an empty text when the folder cannot be had.

#include <string>

std::string home_folder();
// $XDG_CONFIG_HOME, else $HOME/.config.
std::string config_home();
// XDG_DOCUMENTS_DIR from the user's user-dirs.dirs, else $HOME/Documents.
std::string documents_folder();
// $XDG_RUNTIME_DIR.
std::string runtime_folder();
// $XDG_STATE_HOME, else $HOME/.local/state.
std::string state_home();
// "<temporary folder>/<name>-<user id>", made for this user alone (mode
// 0700) when missing; empty when it cannot be made or is not this user's
// own folder (another user's, or a link).
std::string private_temp_folder(const std::string &name);

// The documents entry of a user-dirs.dirs text with $HOME replaced by `home`;
// empty when the text has no usable entry.
std::string documents_from_user_dirs(const std::string &text, const std::string &home);
