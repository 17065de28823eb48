#pragma once
// What a caller sees of an engine that plays: the built-in engine and an
// engine of another program behind a protocol answer the same calls.

#include <string>

#include "search/search_task.h"

class EngineInterface {
public:
    virtual ~EngineInterface() = default;
    // Starts `task` and returns at once; the callbacks arrive on a thread of
    // the engine's. False when the engine cannot search (nothing is called
    // back).
    virtual bool go(SearchTask task, SearchCallbacks callbacks) = 0;
    // Asks the running search to end soon; its result is still called back.
    virtual void stop() = 0;
    // The predicted reply of the running ponder search was played.
    virtual void ponder_hit() = 0;
    // Waits until the last search started with go has been called back.
    virtual void wait() = 0;
    // A search started with go has not been called back yet.
    virtual bool searching() const = 0;
    // A new game starts: what the engine learned of the last one goes.
    virtual void new_game() = 0;
    // The name a game's header gives the engine; "" for the built-in one.
    virtual std::string name() const { return {}; }
    // The engine takes ponder searches (go with SearchTask::ponder).
    virtual bool can_ponder() const { return true; }
};
