#pragma once
// The block cache every driver keeps: fixed-size buffers in one ring with
// least-recently-used replacement, the table from (file, block) to the
// buffer holding it, and the one lock that guards them. A caller holds
// `lock` across find, touch, load and its use of the buffer's bytes; a
// thread waiting for it sleeps, so more searching threads than cores wait
// for the disk without taking the holder's core.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "egdb/block_hash.h"

struct CacheSlot {
    int next = 0;
    int previous = 0;
    int file = -1;
    std::int64_t block = -1;  // -1 when empty
    int length = 0;           // bytes read (a file's last block may be short)
    std::uint8_t *buffer = nullptr;
};

enum CacheAllocation {
    CACHE_ALLOCATED,
    CACHE_NO_SLOTS,    // the slot records
    CACHE_NO_TABLE,    // the hash table
    CACHE_NO_BUFFERS,  // the buffers themselves
};

struct CacheBufferFree {
    void operator()(std::uint8_t *p) const;
};

class BlockCache {
public:
    // Which files there are, and how many blocks each has (the table of a
    // file's blocks is made with `track`: false when its memory is missing).
    void set_file_count(int files);
    bool track(int file, std::uint32_t blocks);

    // `count` buffers of `block_size` bytes; a `hashed` cache finds its
    // blocks through a hash table instead of a table per file.
    CacheAllocation allocate(int count, int block_size, bool hashed);
    // Serves from `count` buffers of `block_size` bytes in `memory` instead
    // (what was cached is forgotten).
    void use_buffers(std::uint8_t *memory, int count, int block_size);
    // Keeps only the first `count` buffers, while nothing is cached.
    void keep_first(int count);

    int size() const { return static_cast<int>(slots_.size()); }
    int block_size() const { return block_size_; }
    std::mutex &lock() { return lock_; }
    CacheSlot &slot(int i) { return slots_[static_cast<std::size_t>(i)]; }
    const CacheSlot &slot(int i) const { return slots_[static_cast<std::size_t>(i)]; }
    int least_recent() const { return head_; }

    // The buffer holding the block, or -1.
    int find(int file, std::uint32_t block) const;
    // Marks the buffer as the most recently used.
    void touch(int i);
    // Reads the block into the least recently used buffer: `read(into)`
    // puts its bytes into `into` (block_size bytes of room) and returns
    // their count, or -1 when the block cannot be read. The buffer, or -1
    // with the cache unchanged.
    template <class Read>
    int load(int file, std::uint32_t block, Read &&read) {
        if (slots_.empty()) return -1;
        std::uint8_t bytes[LARGEST_BLOCK];
        const int length = read(bytes);
        return length < 0 ? -1 : place(file, block, bytes, length);
    }
    // The hashed cache's average chain length (0 for the others).
    float average_chain() const;

    static constexpr int LARGEST_BLOCK = 16384;

private:
    int place(int file, std::uint32_t block, const std::uint8_t *bytes, int length);
    void link_ring(int count);
    void forget(const CacheSlot &s);

    std::vector<CacheSlot> slots_;
    std::vector<std::vector<std::int32_t>> slot_of_;  // per file and block, unless hashed
    BlockHash hash_;
    bool hashed_ = false;
    int head_ = 0;
    int block_size_ = 0;
    std::vector<std::unique_ptr<std::uint8_t, CacheBufferFree>> groups_;
    std::mutex lock_;
};
