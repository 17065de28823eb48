/*
 * Works out per-user folders from environment variables, with the customary defaults below the
 * home folder when a variable gives no absolute path. The documents folder is looked up in the
 * user-dirs.dirs file of the configuration folder. An empty string stands for "not available"
 * throughout, and callers must test for it before adding a file name.
 */
#include "platform/user_folders.h"

#include <cstdlib>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/regular_file.h"

namespace {

// user-dirs.dirs holds a few lines; a larger file is not one.
constexpr std::size_t USER_DIRS_MAX_BYTES = 1 << 16;

// An environment value that names an absolute path; relative values are
// ignored, as the desktop conventions ask.
std::string absolute_env(const char *name) {
    const char *value = std::getenv(name);
    if (!value || value[0] != '/') return {};
    // Trailing slashes go, but a lone "/" stays, since it is the root folder.
    std::string path = value;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Also strips "\r", so lines with DOS endings parse alike; text of blanks alone gives an empty
// string.
std::string trim(const std::string &text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Removes the quotes and the backslash escapes of a shell-style value.
std::string unquote(const std::string &value) {
    // A value without both double quotes counts as unusable: the empty result makes the caller
    // skip the line.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return {};
    std::string out;
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        // The bound keeps the closing quote from being taken as escaped: "a\"b" gives a"b, while
        // in "a\" the backslash is kept as it stands.
        if (value[i] == '\\' && i + 2 < value.size()) ++i;
        out += value[i];
    }
    return out;
}

}  // namespace

std::string home_folder() { return absolute_env("HOME"); }

std::string config_home() {
    std::string path = absolute_env("XDG_CONFIG_HOME");
    if (!path.empty()) return path;
    const std::string home = home_folder();
    return home.empty() ? std::string() : home + "/.config";
}

std::string runtime_folder() { return absolute_env("XDG_RUNTIME_DIR"); }

std::string state_home() {
    std::string path = absolute_env("XDG_STATE_HOME");
    if (!path.empty()) return path;
    const std::string home = home_folder();
    return home.empty() ? std::string() : home + "/.local/state";
}

std::string private_temp_folder(const std::string &name) {
    std::string temp = absolute_env("TMPDIR");
    if (temp.empty()) temp = "/tmp";
    // For the name "x" and user 1000, without TMPDIR, this is "/tmp/x-1000".
    const std::string path = temp + "/" + name + "-" + std::to_string(::getuid());
    ::mkdir(path.c_str(), 0700);
    // The result of mkdir is not looked at, because the folder may exist already; this check
    // decides. lstat does not follow a link, so a link fails the folder test, and any permission
    // for group or others refuses the folder.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return path;
}

std::string documents_from_user_dirs(const std::string &text, const std::string &home) {
    std::istringstream lines(text);
    std::string line;
    std::string found;
    while (std::getline(lines, line)) {
        line = trim(line);
        const std::string key = "XDG_DOCUMENTS_DIR=";
        if (line.compare(0, key.size(), key) != 0) continue;
        std::string value = unquote(trim(line.substr(key.size())));
        // The character after "$HOME" must be a slash or the end, so "$HOMEX/a" is not expanded
        // and is then dropped as not absolute.
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
            if (home.empty()) continue;
            // With home "/home/u", "$HOME/Docs" becomes "/home/u/Docs".
            value = home + value.substr(5);
        }
        if (value.empty() || value[0] != '/') continue;
        while (value.size() > 1 && value.back() == '/') value.pop_back();
        found = value;  // the last entry wins, as in a shell
    }
    return found;
}

std::string documents_folder() {
    const std::string home = home_folder();
    const std::string config = config_home();
    if (!config.empty()) {
        std::string text, why;
        // An unreadable file is no error here: `why` is dropped and the default below applies.
        if (read_regular_file(config + "/user-dirs.dirs", USER_DIRS_MAX_BYTES, text, why)) {
            std::string path = documents_from_user_dirs(text, home);
            if (!path.empty()) return path;
        }
    }
    return home.empty() ? std::string() : home + "/Documents";
}
