/*
 * Maps a (file, block) pair to a buffer number through bucket chains whose links are node indexes,
 * not pointers. A node sits either in one bucket chain or on the free list: insert moves it from
 * the free list to a chain's head, remove moves it back. Nothing here locks, and block_hash_init
 * has to succeed before inserts take effect.
 */
#include "egdb/block_hash.h"

#include <new>

bool block_hash_init(BlockHash &h, int buffers) {
    try {
        // 100 buffers get 151 buckets; the + 1 leaves one bucket even for 0 buffers, so the modulo
        // in block_hash_bucket has a nonzero divisor.
        h.buckets.assign(static_cast<std::size_t>(buffers) * 3 / 2 + 1, -1);
        h.nodes.assign(static_cast<std::size_t>(buffers), BlockHashNode{});
    } catch (const std::bad_alloc &) {
        return false;
    }
    for (int i = 0; i < buffers; ++i) h.nodes[i].next = i + 1 < buffers ? i + 1 : -1;
    h.free_list = buffers > 0 ? 0 : -1;
    return true;
}

std::uint32_t block_hash_bucket(const BlockHash &h, int file, std::uint32_t block) {
    // Block numbers from 2^23 up overlap the file's bits, which costs a collision at worst because
    // find_node compares both fields.
    std::uint32_t x = ((block | static_cast<std::uint32_t>(file) << 23) * 32767u) - 1u;
    x ^= x >> 12;
    x *= 5u;
    x ^= x >> 4;
    x *= 2057u;
    x ^= x >> 16;
    return x % static_cast<std::uint32_t>(h.buckets.size());
}

namespace {

int find_node(const BlockHash &h, int file, std::uint32_t block) {
    if (h.buckets.empty()) return -1;
    for (int n = h.buckets[block_hash_bucket(h, file, block)]; n >= 0; n = h.nodes[n].next)
        if (h.nodes[n].file == file && h.nodes[n].block == block) return n;
    return -1;
}

}  // namespace

int block_hash_find(const BlockHash &h, int file, std::uint32_t block) {
    const int n = find_node(h, file, block);
    return n < 0 ? -1 : h.nodes[n].ccb;
}

// Does not look for an existing entry: the same block inserted twice would take two nodes, and a
// remove would free just the newer one.
void block_hash_insert(BlockHash &h, int file, std::uint32_t block, int ccb) {
    const int n = h.free_list;
    if (n < 0) return;  // never: one node per buffer, and a buffer's old block is removed first
    h.free_list = h.nodes[n].next;
    BlockHashNode &node = h.nodes[n];
    node.file = static_cast<std::uint16_t>(file);
    node.block = block;
    node.ccb = ccb;
    std::int32_t &head = h.buckets[block_hash_bucket(h, file, block)];
    node.previous = -1;
    node.next = head;
    if (head >= 0) h.nodes[head].previous = n;
    head = n;
}

void block_hash_remove(BlockHash &h, int file, std::uint32_t block) {
    const int n = find_node(h, file, block);
    if (n < 0) return;
    BlockHashNode &node = h.nodes[n];
    // A node without a predecessor is its chain's head, so the bucket itself has to be redirected.
    if (node.previous >= 0) h.nodes[node.previous].next = node.next;
    else h.buckets[block_hash_bucket(h, file, block)] = node.next;
    if (node.next >= 0) h.nodes[node.next].previous = node.previous;
    node.next = h.free_list;
    node.previous = -1;
    h.free_list = n;
}

float block_hash_average_chain(const BlockHash &h) {
    int used = 0, chains = 0;
    for (std::int32_t head : h.buckets) {
        if (head < 0) continue;
        ++chains;
        for (int n = head; n >= 0; n = h.nodes[n].next) ++used;
    }
    return chains ? static_cast<float>(used) / static_cast<float>(chains) : 0.0f;
}
