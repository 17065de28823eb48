/*
 * Checks which folders, log paths and titles the program picks at its start, and how running
 * copies get different instance numbers. The tests change the environment through TempEnv and
 * ScopedEnv, call the init functions and read the result from app_folders(), which is shared state
 * that a later init overwrites. Instance numbers rest on locks in the runtime folder. They are
 * tested first with locks held in this process, then with forked copies that are killed.
 */
#include "app/folders.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/instance.h"
#include "platform/program_file.h"
#include "test_temp_env.h"

// A build is known by a whole folder name, Release or Debug, in exact case anywhere in the path.
// ReleaseNotes, debug and a program file called Release-tool therefore count as installed. A bare
// file name gives an empty folder and no change.
TEST(ProgramFolder, DevelopmentBuildsUseTheWorkingFolder) {
    const struct {
        const char *program;
        const char *folder;
        bool change;
    } cases[] = {
        {"/opt/tarnwick/bin/tarnwick", "/opt/tarnwick/bin/", true},
        {"/home/u/src/build/Release/tarnwick", "./", false},
        {"/home/u/Debug/x/tarnwick", "./", false},
        {"/home/u/ReleaseNotes/tarnwick", "./", false},
        {"/home/u/debug/tarnwick", "/home/u/debug/", true},
        {"/home/u/bin/Release-tool", "/home/u/bin/", true},
        {"tarnwick", "", false},
    };
    for (const auto &c : cases) {
        const ProgramFolder found = program_folder_for(c.program);
        EXPECT_EQ(found.folder, c.folder) << c.program;
        EXPECT_EQ(found.change_working_folder, c.change) << c.program;
    }
}

TEST(ProgramFolder, InitMovesToTheProgramFolder) {
    TempEnv env;
    init_program_folder();
    const std::string program = program_file_path();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(app_folders().program_file, program);
    const ProgramFolder expected = program_folder_for(program);
    EXPECT_EQ(app_folders().program_folder, expected.folder);
    // Both outcomes are possible, depending on where the test program itself was built. The slash
    // is added because current_path() has none at its end.
    if (expected.change_working_folder)
        EXPECT_EQ(std::filesystem::current_path().string() + "/", std::filesystem::path(expected.folder).string());
    else
        EXPECT_EQ(std::filesystem::current_path().string(), env.work());
}

TEST(DataFolder, DocumentsFolderGetsTheProgramFolders) {
    TempEnv env;
    init_data_folder();
    const std::string data = env.home() + "/Documents/Quillfen/Tarnwick International/";
    EXPECT_EQ(app_folders().data_folder, data);
    EXPECT_TRUE(std::filesystem::is_directory(data));
    EXPECT_EQ(app_folders().instance, 0);
    EXPECT_EQ(app_folders().suffix, "");
    EXPECT_EQ(app_folders().main_log_path, data + "Tarnwick.log");
    EXPECT_EQ(app_folders().egdb_log_path, data + "egdb.log");
    EXPECT_EQ(app_folders().program_title, "Tarnwick International 0.1");
    EXPECT_EQ(app_folders().short_name, "Tarnwick 0.1");

    TempEnv::write_file(env.home() + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    // The number must stay 0: a second init in the same process may not count that process as
    // another running copy.
    init_data_folder();
    EXPECT_EQ(app_folders().data_folder, env.home() + "/Papers/Quillfen/Tarnwick International/");
    EXPECT_EQ(app_folders().instance, 0);
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const std::string &value) : name_(name) {
        const char *old = std::getenv(name);
        // The old value is copied, because setenv may invalidate the pointer from getenv. had_
        // keeps a variable that was set but empty apart from one that was not set, which the
        // destructor has to remove again.
        if (old) old_ = old;
        had_ = old != nullptr;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_) ::setenv(name_, old_.c_str(), 1);
        else ::unsetenv(name_);
    }
    // A copy would restore the variable a second time, perhaps after a later change.
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    // Not copied, so the name must outlive the object; a string literal does.
    const char *name_;
    std::string old_;
    bool had_ = false;
};

// Without a usable documents folder the data goes to a folder of our own,
// never to the working folder, whose files are the user's.
TEST(DataFolder, FallsBackToAFolderOfOurOwn) {
    TempEnv env;
    ScopedEnv temp("TMPDIR", env.root());
    ScopedEnv state("XDG_STATE_HOME", env.root() + "/state");
    // A plain file in the place of the documents folder keeps the data folder from being created
    // there.
    TempEnv::write_file(env.home() + "/Documents", "a file, not a folder");
    struct Case {
        bool home, state, runtime;
        std::string folder;
    };
    // The order matters: a variable once unset stays unset for the later cases, so a flag may go
    // from true to false but not back. Each step removes the place chosen before it, down to a
    // folder with the user's id under TMPDIR.
    const Case cases[] = {
        {true, true, true, env.root() + "/state/Quillfen/Tarnwick International/"},
        {true, false, true, env.home() + "/.local/state/Quillfen/Tarnwick International/"},
        {false, false, true, env.runtime() + "/Quillfen/Tarnwick International/"},
        {false, false, false, env.root() + "/tarnwick-" + std::to_string(::getuid()) + "/"},
    };
    for (const Case &c : cases) {
        if (!c.home) TempEnv::unset("HOME");
        if (!c.state) TempEnv::unset("XDG_STATE_HOME");
        if (!c.runtime) TempEnv::unset("XDG_RUNTIME_DIR");
        init_data_folder();
        EXPECT_EQ(app_folders().data_folder, c.folder);
        EXPECT_TRUE(app_folders().data_folder_is_fallback);
        EXPECT_EQ(app_folders().main_log_path, c.folder + "Tarnwick.log");
        EXPECT_TRUE(std::filesystem::is_directory(c.folder)) << c.folder;
    }
    EXPECT_TRUE(std::filesystem::is_empty(env.work()));
}

TEST(Instance, SecondCopyGetsOneAndTheNextCopyZeroAgain) {
    TempEnv env;
    const std::string locks = env.runtime() + "/";
    // Held by this same process, yet it has to count against init_data_folder() just like a lock
    // of another process.
    InstanceLock first = acquire_instance(locks);  // a copy that is already running
    EXPECT_EQ(first.number, 0);
    init_data_folder();
    const std::string data = env.home() + "/Documents/Quillfen/Tarnwick International/";
    EXPECT_EQ(app_folders().instance, 1);
    EXPECT_EQ(app_folders().suffix, "[1]");
    EXPECT_EQ(app_folders().program_title, "Tarnwick International[1] 0.1");
    EXPECT_EQ(app_folders().short_name, "Tarnwick[1] 0.1");
    EXPECT_EQ(app_folders().main_log_path, data + "Tarnwick[1].log");
    EXPECT_EQ(app_folders().egdb_log_path, data + "egdb[1].log");

    release_instance(first);  // the first copy ends
    init_data_folder();       // a new copy
    EXPECT_EQ(app_folders().instance, 0);
    EXPECT_EQ(app_folders().suffix, "");
}

TEST(Instance, NumbersRunOutOrLocksFail) {
    TempEnv env;
    const std::string locks = env.runtime() + "/";
    std::vector<InstanceLock> held;
    for (int n = 0; n < MAX_INSTANCES; ++n) {
        held.push_back(acquire_instance(locks));
        EXPECT_EQ(held.back().number, n);
    }
    InstanceLock extra = acquire_instance(locks);
    // Number 0 is also what the first copy gets, so only the lock result tells that no number was
    // free.
    EXPECT_EQ(extra.number, 0);
    EXPECT_EQ(extra.lock.result, LockResult::FAILED);
    for (auto &lock : held) release_instance(lock);

    InstanceLock nowhere = acquire_instance(env.root() + "/missing/");
    EXPECT_EQ(nowhere.number, 0);
    EXPECT_NE(nowhere.lock.result, LockResult::LOCKED);
}

namespace {

// A copy of the program in a child process: takes its instance number,
// reports it, and runs until killed.
struct Copy {
    pid_t pid = -1;
    int instance = -1;
};

Copy start_copy() {
    int report[2];
    if (::pipe(report) != 0) return {};
    Copy copy;
    copy.pid = ::fork();
    // The child never leaves this branch. If it returned, it would run the rest of the tests a
    // second time.
    if (copy.pid == 0) {
        ::close(report[0]);
        init_data_folder();
        const char n = static_cast<char>(app_folders().instance);
        (void)!::write(report[1], &n, 1);
        ::alarm(30);  // never outlive a test that went wrong
        for (;;) ::pause();
    }
    ::close(report[1]);
    char n = -1;
    // The read waits until the child has its number, so copies started one after another take
    // their numbers in that order. If the child dies first, the pipe closes, the read returns 0
    // and instance stays -1; this works because the parent has closed its own write end.
    if (copy.pid > 0 && ::read(report[0], &n, 1) == 1) copy.instance = n;
    ::close(report[0]);
    return copy;
}

void end_copy(Copy &copy) {
    // A pid of -1 passed to kill would signal every process the user may signal, so a failed start
    // must stop here.
    if (copy.pid <= 0) return;
    ::kill(copy.pid, SIGKILL);
    ::waitpid(copy.pid, nullptr, 0);
    // Makes a second call do nothing. The wait before it ensures that the process is gone, and its
    // lock with it, before the next copy starts.
    copy.pid = -1;
}

}  // namespace

TEST(Instance, RunningCopiesInSeparateProcesses) {
    TempEnv env;
    Copy first = start_copy();
    Copy second = start_copy();
    EXPECT_EQ(first.instance, 0);
    EXPECT_EQ(second.instance, 1);
    end_copy(first);  // killed: the system drops its lock
    // The second copy still holds 1, so the third must take the lowest free number and not the
    // next higher one.
    Copy third = start_copy();
    EXPECT_EQ(third.instance, 0);
    end_copy(second);
    end_copy(third);
}
