/*
 * Keeps recently used file blocks in a fixed number of slots. The slots form a ring linked by
 * index: head_ is the next to be replaced and the slot before it the newest, so place overwrites
 * the head and touch moves a slot to the newest end. A block is looked up either in a hash table
 * or in one table per file, and place and forget keep that map in step with the slots.
 */
#include "egdb/block_cache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr int BUFFERS_PER_GROUP = 512;

}  // namespace

// The buffers come from std::aligned_alloc, whose memory must go back through std::free and not
// through delete.
void CacheBufferFree::operator()(std::uint8_t *p) const { std::free(p); }

void BlockCache::set_file_count(int files) { slot_of_.resize(static_cast<std::size_t>(files)); }

// An entry of -1 means that the block is in no slot. set_file_count must have made room for `file`
// beforehand.
bool BlockCache::track(int file, std::uint32_t blocks) {
    try {
        slot_of_[static_cast<std::size_t>(file)].assign(blocks, -1);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

void BlockCache::link_ring(int count) {
    for (int i = 0; i < count; ++i) {
        slots_[i].next = i + 1 == count ? 0 : i + 1;
        slots_[i].previous = i == 0 ? count - 1 : i - 1;
    }
    head_ = 0;
}

CacheAllocation BlockCache::allocate(int count, int block_size, bool hashed) {
    block_size_ = std::min(block_size, LARGEST_BLOCK);
    hashed_ = hashed;
    try {
        slots_.assign(static_cast<std::size_t>(count), CacheSlot{});
    } catch (const std::bad_alloc &) {
        return CACHE_NO_SLOTS;
    }
    link_ring(count);
    if (hashed && !block_hash_init(hash_, count)) return CACHE_NO_TABLE;
    // 1300 slots give groups of 512, 512 and 276 buffers. When a group cannot be had, the earlier
    // ones stay with their slots.
    for (int first = 0; first < count; first += BUFFERS_PER_GROUP) {
        const int n = std::min(BUFFERS_PER_GROUP, count - first);
        const std::size_t bytes = static_cast<std::size_t>(n) * static_cast<std::size_t>(block_size_);
        void *p = std::aligned_alloc(4096, bytes);
        if (!p) return CACHE_NO_BUFFERS;
        std::memset(p, 0, bytes);
        groups_.emplace_back(static_cast<std::uint8_t *>(p));
        for (int i = 0; i < n; ++i) slots_[first + i].buffer = static_cast<std::uint8_t *>(p) + i * block_size_;
    }
    return CACHE_ALLOCATED;
}

void BlockCache::use_buffers(std::uint8_t *memory, int count, int block_size) {
    // Must run before slots_ is replaced, because the old slots tell which map entries have to be
    // cleared.
    for (const CacheSlot &s : slots_)
        if (s.block >= 0) forget(s);
    block_size_ = std::min(block_size, LARGEST_BLOCK);
    slots_.assign(static_cast<std::size_t>(count), CacheSlot{});
    link_ring(count);
    // This memory is not entered in groups_, so it stays the caller's. It must hold `count` blocks
    // and last as long as the slots use it.
    for (int i = 0; i < count; ++i) slots_[i].buffer = memory + static_cast<std::size_t>(i) * block_size_;
    if (hashed_) block_hash_init(hash_, count);
}

// The ring is linked anew because the remaining slots may point to dropped ones. A count above the
// present size adds nothing.
void BlockCache::keep_first(int count) {
    slots_.resize(static_cast<std::size_t>(std::min(count, size())));
    link_ring(size());
}

int BlockCache::find(int file, std::uint32_t block) const {
    if (hashed_) return block_hash_find(hash_, file, block);
    const std::vector<std::int32_t> &table = slot_of_[static_cast<std::size_t>(file)];
    // A file that is not tracked has an empty table, so its blocks count as not cached.
    return block < table.size() ? table[block] : -1;
}

void BlockCache::touch(int i) {
    CacheSlot &c = slots_[i];
    if (i == slots_[head_].previous) return;
    // Advancing head_ is enough here: the old head then stands just before the new one, which is
    // the newest place.
    if (i == head_) {
        head_ = c.next;
        return;
    }
    // Unlinks the slot and puts it back before the head: with the order 0, 1, 2, 3 and head 0,
    // touching 2 gives 0, 1, 3, 2.
    slots_[c.previous].next = c.next;
    slots_[c.next].previous = c.previous;
    const int before = slots_[head_].previous;
    c.previous = before;
    c.next = head_;
    slots_[before].next = i;
    slots_[head_].previous = i;
}

void BlockCache::forget(const CacheSlot &s) {
    const std::uint32_t block = static_cast<std::uint32_t>(s.block);
    if (hashed_) block_hash_remove(hash_, s.file, block);
    else slot_of_[static_cast<std::size_t>(s.file)][block] = -1;
}

// The block must not be cached already, or the map would lose its older slot, and `length` must
// not exceed block_size_.
int BlockCache::place(int file, std::uint32_t block, const std::uint8_t *bytes, int length) {
    const int i = head_;
    CacheSlot &c = slots_[i];
    if (c.block >= 0) forget(c);
    std::memcpy(c.buffer, bytes, static_cast<std::size_t>(length));
    // Clears the tail, so that nothing of the replaced block remains behind a shorter one.
    std::memset(c.buffer + length, 0, static_cast<std::size_t>(block_size_ - length));
    c.length = length;
    c.file = file;
    c.block = block;
    if (hashed_) block_hash_insert(hash_, file, block, i);
    else slot_of_[static_cast<std::size_t>(file)][block] = i;
    head_ = c.next;
    return i;
}

float BlockCache::average_chain() const { return hashed_ ? block_hash_average_chain(hash_) : 0.0f; }
