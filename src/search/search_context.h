#pragma once
// Everything one engine's search threads share: the words of the running
// search, the transposition table, the weights, the database descriptor and
// the worker threads with their split points. Every search routine takes it
// as its first argument; two engines in one process share nothing.

#include <atomic>

#include "egdb/egdb_driver.h"
#include "eval/weights.h"
#include "search/hash_table.h"
#include "search/parallel.h"
#include "search/search_state.h"

struct SearchContext {
    SearchShared shared;
    HashTable table;
    const EvalWeights *weights = nullptr;
    WldDescriptor db;                                  // written only between searches
    AuxiliaryDatabase auxiliary;
    std::atomic<int> db_status{DB_STATUS_NOT_STARTED};
    WorkerPool pool;
};
