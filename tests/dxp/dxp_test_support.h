#pragma once
// Helpers for the socket tests: a queue of posted events, a raw loopback peer
// and a log file in a temporary folder.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/folders.h"
#include "platform/socket.h"

inline constexpr std::chrono::milliseconds WAIT_LIMIT{5000};

// A thread-safe queue of values with a bounded wait.
template <typename T>
class WaitQueue {
public:
    void push(T value) {
        {
            std::lock_guard lock(mutex_);
            items_.push_back(std::move(value));
        }
        ready_.notify_all();
    }
    // The next value, waiting at most `limit`; false when none came.
    bool pop(T &value, std::chrono::milliseconds limit = WAIT_LIMIT) {
        std::unique_lock lock(mutex_);
        if (!ready_.wait_for(lock, limit, [&] { return !items_.empty(); })) return false;
        value = std::move(items_.front());
        items_.pop_front();
        return true;
    }
    // Waits until `wanted` comes, dropping what comes before it.
    bool wait_for(const T &wanted, std::chrono::milliseconds limit = WAIT_LIMIT) {
        const auto end = std::chrono::steady_clock::now() + limit;
        T value;
        while (pop(value, std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())))
            if (value == wanted) return true;
        return false;
    }
    bool empty() {
        std::lock_guard lock(mutex_);
        return items_.empty();
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<T> items_;
};

// The log goes to a temporary folder for the test's life.
class TempLog {
public:
    TempLog() {
        char pattern[] = "/tmp/tw-dxp-test-XXXXXX";
        folder_ = mkdtemp(pattern);
        mutable_app_folders().main_log_path = folder_ + "/Tarnwick.log";
    }
    ~TempLog() {
        mutable_app_folders().main_log_path = "Tarnwick.log";
        std::filesystem::remove_all(folder_);
    }
    std::string text() const {
        std::ifstream in(folder_ + "/Tarnwick.log");
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

private:
    std::string folder_;
};

// Bounded wait for a condition polled every few milliseconds.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = WAIT_LIMIT) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Raw bytes from a peer socket until it closes or `limit` passes.
inline std::string receive_until_closed(int fd, std::chrono::milliseconds limit = WAIT_LIMIT) {
    std::string all;
    const auto end = std::chrono::steady_clock::now() + limit;
    char buffer[512];
    while (std::chrono::steady_clock::now() < end) {
        if (socket_wait_readable(fd, -1, 50) != SOCKET_READY) continue;
        const long n = socket_receive(fd, buffer, sizeof buffer);
        if (n <= 0) return all;
        all.append(buffer, std::size_t(n));
    }
    ADD_FAILURE() << "peer socket not closed in time";
    return all;
}
