#pragma once
// Instance numbers 0 to 99 tell running copies of the program apart, so that
// they never share log files. Each number is a lock file; the system drops the
// lock when the holding process ends, however it ends.

#include <string>

#include "platform/file_lock.h"

inline constexpr int MAX_INSTANCES = 100;

struct InstanceLock {
    int number = 0;
    FileLock lock;  // held while lock.result is LOCKED
};

// The lock file of number n in `folder` ("" or a path ending in '/').
std::string instance_lock_path(const std::string &folder, int n);
// Takes the lowest free number. When a lock file cannot be made, or all
// hundred are taken, the copy runs as number 0 without holding a lock.
InstanceLock acquire_instance(const std::string &folder);
void release_instance(InstanceLock &instance);
