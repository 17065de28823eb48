/*
 * Passes work from posting threads to the draining one; one mutex guards the deque, and each post
 * wakes a waiter.
 */
#include "game/event_queue.h"

void GuiEventQueue::post(Item item) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        items_.push_back(std::move(item));
    }
    posted_.notify_one();
}

int GuiEventQueue::drain() {
    std::deque<Item> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapped out so that items run without the lock: an item may itself post without
        // deadlocking.
        batch.swap(items_);
    }
    for (Item &item : batch)
        if (item) item();
    return static_cast<int>(batch.size());
}

bool GuiEventQueue::wait_for(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return posted_.wait_for(lock, timeout, [this] { return !items_.empty(); });
}

bool GuiEventQueue::empty() {
    std::lock_guard<std::mutex> lock(mutex_);
    return items_.empty();
}
