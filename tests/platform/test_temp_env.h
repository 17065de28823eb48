/*
 * Moves the process into a folder tree of its own for the life of one object. The constructor
 * records the old state before changing it, and the destructor puts it back before deleting the
 * tree. Environment and working folder belong to the whole process, so objects alive at the same
 * time must be nested.
 */
#pragma once
// A temporary HOME for tests: HOME, XDG_RUNTIME_DIR and the working folder
// point into a fresh temporary folder; XDG_CONFIG_HOME is unset. Everything
// is restored and removed afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

class TempEnv {
public:
    TempEnv() {
        // mkdtemp replaces the six X in place, so it needs a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "tw-test-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
        old_cwd_ = std::filesystem::current_path();
        for (const char *name : NAMES) {
            const char *value = std::getenv(name);
            // nullopt marks a variable that was not set, which the destructor must unset again
            // rather than set to empty.
            saved_[index(name)] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        std::filesystem::create_directories(home());
        std::filesystem::create_directories(runtime());
        std::filesystem::create_directories(work());
        set("HOME", home());
        set("XDG_RUNTIME_DIR", runtime());
        unset("XDG_CONFIG_HOME");
        std::filesystem::current_path(work());
    }
    ~TempEnv() {
        // Leave the tree first, so that the working folder is not one that gets deleted below.
        std::filesystem::current_path(old_cwd_);
        for (const char *name : NAMES) {
            const auto &value = saved_[index(name)];
            if (value) ::setenv(name, value->c_str(), 1);
            else ::unsetenv(name);
        }
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempEnv(const TempEnv &) = delete;
    TempEnv &operator=(const TempEnv &) = delete;

    std::string root() const { return root_; }
    std::string home() const { return root_ + "/home"; }
    std::string runtime() const { return root_ + "/run"; }
    std::string work() const { return root_ + "/work"; }

    static void set(const char *name, const std::string &value) { ::setenv(name, value.c_str(), 1); }
    static void unset(const char *name) { ::unsetenv(name); }

    static void write_file(const std::string &path, const std::string &text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The temporary stream closes at the end of the statement, so the text can be read once
        // this returns.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string read_file(const std::string &path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

private:
    // Only these are restored, each from the slot of saved_ with the same index. Another variable
    // changed through set stays changed.
    static constexpr const char *NAMES[] = {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"};
    static std::size_t index(const char *name) {
        for (std::size_t i = 0; i < 3; ++i)
            if (std::string(NAMES[i]) == name) return i;
        return 0;
    }
    std::string root_;
    std::filesystem::path old_cwd_;
    std::optional<std::string> saved_[3];
};
