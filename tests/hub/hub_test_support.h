/*
 * Collects the lines a Hub session writes and lets a test thread look at them or sleep until one
 * comes, and builds the small engine configuration the tests search with. Session and search
 * threads add lines under a mutex and wake the waiter. Lines stay stored for good: a test notes
 * the size, sends a command and asks for what came since, while waiting moves a separate mark
 * forward.
 */
#pragma once
// What the Hub tests share: the lines an engine wrote, waited for from the
// test's thread, and the engine they search with.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "eval/weights.h"
#include "search/engine.h"

inline bool starts_with(const std::string &text, const std::string &prefix) { return text.rfind(prefix, 0) == 0; }

class Outbox {
public:
    void add(const std::string &line) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
        }
        // Notified after the lock is released, so the woken thread needn't wait for it again.
        changed_.notify_all();
    }
    std::size_t size() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_.size();
    }
    std::vector<std::string> all() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    std::vector<std::string> since(std::size_t first) const {
        std::lock_guard<std::mutex> lock(mutex_);
        // The start is clamped to the size, so an index past the end gives an empty list.
        return std::vector<std::string>(lines_.begin() + static_cast<long>(std::min(first, lines_.size())), lines_.end());
    }
    bool contains(const std::string &prefix) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::any_of(lines_.begin(), lines_.end(), [&](const std::string &l) { return starts_with(l, prefix); });
    }
    // The first line starting with `prefix` not taken before; "" after the time.
    std::string wait_for(const std::string &prefix, int timeout_ms) {
        std::unique_lock<std::mutex> lock(mutex_);
        std::string found;
        // The mark outlives the call, and lines passed over are not looked at again. With "info",
        // "done a", "info", "done b" stored, the first wait for "done" takes index 1 and leaves
        // the mark at 2; the second takes index 3.
        changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
            for (; taken_ < lines_.size(); ++taken_)
                if (starts_with(lines_[taken_], prefix)) {
                    found = lines_[taken_++];
                    return true;
                }
            return false;
        });
        return found;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    std::size_t taken_ = 0;
};

inline EngineConfig hub_test_engine_config() {
    // Loaded on the first call and then shared by every configuration through a pointer to const;
    // a failed load throws, and the next call tries again.
    static std::shared_ptr<const EvalWeights> weights = [] {
        auto w = std::make_shared<EvalWeights>();
        if (load_weights(TW_SHIPPED_WEIGHTS, *w, {}) != 0) throw std::runtime_error("cannot load the shipped weights");
        return std::shared_ptr<const EvalWeights>(std::move(w));
    }();
    EngineConfig config;
    config.hash_mb = 4;
    config.threads = config.created_threads = 1;
    config.book_mode = 0;
    config.weights = weights;
    return config;
}
