/*
 * Finds a free instance number by trying the lock files in rising order. A number in use moves the
 * search on, while a lock file that cannot be made ends it, leaving the default number 0.
 */
#include "app/instance.h"

#include "app/version.h"

std::string instance_lock_path(const std::string &folder, int n) {
    return folder + PROGRAM_NAME + "_sem" + std::to_string(n) + ".lock";
}

InstanceLock acquire_instance(const std::string &folder) {
    InstanceLock instance;
    for (int n = 0; n < MAX_INSTANCES; ++n) {
        FileLock lock = try_lock_file(instance_lock_path(folder, n));
        if (lock.result == LockResult::FAILED) break;
        if (lock.result == LockResult::LOCKED) {
            instance.number = n;
            instance.lock = lock;
            break;
        }
    }
    return instance;
}

void release_instance(InstanceLock &instance) {
    release_file_lock(instance.lock);
    instance.number = 0;
}
