#pragma once
// The value-map driver's table from (file, block) to the cache buffer that
// holds it: 3N/2 buckets over N nodes, chained, with a list of free nodes.

#include <cstdint>
#include <vector>

struct BlockHashNode {
    std::uint16_t file = 0;
    std::uint32_t block = 0;
    std::int32_t ccb = -1;
    std::int32_t previous = -1;  // in the bucket chain
    std::int32_t next = -1;      // in the bucket chain, or the next free node
};

struct BlockHash {
    std::vector<std::int32_t> buckets;  // first node of each chain, -1 when empty
    std::vector<BlockHashNode> nodes;
    std::int32_t free_list = -1;
};

// A table for `buffers` cache buffers; false when the memory is missing.
bool block_hash_init(BlockHash &h, int buffers);
std::uint32_t block_hash_bucket(const BlockHash &h, int file, std::uint32_t block);
// The buffer holding the block, or -1.
int block_hash_find(const BlockHash &h, int file, std::uint32_t block);
// Records that buffer `ccb` now holds the block (at the head of its chain).
void block_hash_insert(BlockHash &h, int file, std::uint32_t block, int ccb);
// Forgets the block (no effect when it is not there).
void block_hash_remove(BlockHash &h, int file, std::uint32_t block);
// The average number of nodes in a non-empty chain.
float block_hash_average_chain(const BlockHash &h);
