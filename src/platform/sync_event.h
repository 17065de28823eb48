#pragma once
// An event in the manner of the operating systems that have them: threads
// wait until it is set. A manual-reset event stays set until reset; an
// auto-reset event lets one waiter through and resets itself.

#include <chrono>
#include <condition_variable>
#include <mutex>

class SyncEvent {
public:
    explicit SyncEvent(bool manual_reset, bool initially_set = false)
        : manual_(manual_reset), set_(initially_set) {}

    void set() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            set_ = true;
        }
        if (manual_) cv_.notify_all();
        else cv_.notify_one();
    }

    void reset() {
        std::lock_guard<std::mutex> lock(mutex_);
        set_ = false;
    }

    void wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait(lock, [this] { return set_; });
        if (!manual_) set_ = false;
    }

    // Returns false when the time ran out first.
    bool wait_for(std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!cv_.wait_for(lock, timeout, [this] { return set_; })) return false;
        if (!manual_) set_ = false;
        return true;
    }

    bool is_set() {
        std::lock_guard<std::mutex> lock(mutex_);
        return set_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool manual_;
    bool set_;
};
