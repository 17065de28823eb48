#pragma once
// The engine's own search thread and the one task it may hold.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "search/engine.h"

struct Engine::Runner {
    std::mutex mutex;
    std::condition_variable changed;
    std::thread thread;
    bool quit = false;
    bool has_task = false;  // a task waits to be taken
    bool busy = false;      // a task was given and is not called back yet
    SearchTask task;
    SearchCallbacks callbacks;
    std::atomic<int> stop{0};
    std::atomic<bool> pondering{false};
};
