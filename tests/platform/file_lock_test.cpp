/*
 * Checks that a lock file admits one holder at a time, that a release lets the next one in, and
 * that the end of a process frees its lock without any clean-up code.
 */
#include "platform/file_lock.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_temp_env.h"

TEST(FileLock, SecondOpenConflictsUntilTheFirstIsReleased) {
    TempEnv env;
    const std::string path = env.runtime() + "/lock";
    FileLock first = try_lock_file(path);
    ASSERT_EQ(first.result, LockResult::LOCKED);
    // Both attempts come from one process, so the lock must belong to the opened file and not to
    // the process.
    FileLock second = try_lock_file(path);
    EXPECT_EQ(second.result, LockResult::HELD_ELSEWHERE);
    EXPECT_EQ(second.fd, -1);
    release_file_lock(first);
    FileLock third = try_lock_file(path);
    EXPECT_EQ(third.result, LockResult::LOCKED);
    release_file_lock(third);
    EXPECT_EQ(try_lock_file(env.runtime() + "/missing/lock").result, LockResult::FAILED);
}

TEST(FileLock, ProcessEndReleasesItsLockEvenWhenKilled) {
    TempEnv env;
    const std::string path = env.runtime() + "/lock";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileLock lock = try_lock_file(path);
        const char state = lock.result == LockResult::LOCKED ? 'L' : 'F';
        (void)!::write(ready[1], &state, 1);
        // The child must not return into the test runner. It waits here with the lock held until
        // the signal ends it.
        for (;;) ::pause();
    }
    char state = 0;
    // This read blocks until the child has tried the lock, so the attempt below cannot come too
    // early.
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    EXPECT_EQ(state, 'L');
    EXPECT_EQ(try_lock_file(path).result, LockResult::HELD_ELSEWHERE);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for, so the system has already closed its descriptors.
    FileLock after = try_lock_file(path);
    EXPECT_EQ(after.result, LockResult::LOCKED);
    release_file_lock(after);
    ::close(ready[0]);
    ::close(ready[1]);
}
