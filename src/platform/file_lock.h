#pragma once
// Advisory whole-file locks (flock). A lock belongs to the open file: it is
// released when the descriptor is closed or the process ends in any way,
// crash included. A second open of the same file conflicts with the first,
// even inside one process.

#include <string>

enum class LockResult { LOCKED, HELD_ELSEWHERE, FAILED };

struct FileLock {
    LockResult result = LockResult::FAILED;
    int fd = -1;  // open while result is LOCKED
};

// Creates the file when missing and tries to lock it without waiting.
FileLock try_lock_file(const std::string &path);
void release_file_lock(FileLock &lock);
