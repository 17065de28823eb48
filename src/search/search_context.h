#pragma once
// Everything one engine's search threads share: the words of the running
// search, the transposition table, the weights or the network, the database descriptor and
// the worker threads with their split points. Every search routine takes it
// as its first argument; two engines in one process share nothing.

#include <atomic>
#include <vector>

#include "egdb/egdb_driver.h"
#include "eval/network.h"
#include "eval/weights.h"
#include "search/hash_table.h"
#include "search/network_stack.h"
#include "search/parallel.h"
#include "search/search_state.h"

struct SearchContext {
    SearchShared shared;
    HashTable table;
    const EvalWeights *weights = nullptr;
    // The network that evaluates instead of the weights, with one accumulator
    // stack per search thread; null: the pattern evaluation of `weights`.
    const Network *network = nullptr;
    std::vector<NetworkStack> network_stacks;
    WldDescriptor db;                                  // written only between searches
    AuxiliaryDatabase auxiliary;
    std::atomic<int> db_status{DB_STATUS_NOT_STARTED};
    WorkerPool pool;
};
