#pragma once
// Work posted to the controller's thread from other threads: DamExchange
// events from the connection and listener threads, toolbar pictures from the
// search thread. Posting never blocks for long; the controller's thread
// drains the queue and runs each item in order.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class GuiEventQueue {
public:
    using Item = std::function<void()>;

    // Any thread.
    void post(Item item);
    // The controller's thread: runs every item posted so far, oldest first,
    // and returns how many ran. Items posted while they run wait for the next
    // call.
    int drain();
    // Waits until an item is posted or the time is up; true when one waits.
    bool wait_for(std::chrono::milliseconds timeout);
    bool empty();

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<Item> items_;
};
