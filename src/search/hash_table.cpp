/*
 * Maps a position and side to move to a bucket and three candidate slots, and keeps search results
 * there without locks. The low bits of key0 pick the bucket and its top 7 bits the first slot,
 * while key1 verifies the entry. Searches probe and store; walk_principal_variation protects the
 * entries along the best line, so that stores of the same age prefer other slots. A table must be
 * built first: with no buffer, probes miss and stores do nothing.
 */
#include "search/hash_table.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

#include "board/movegen.h"

namespace {

// Multiplying by an odd number and XORing with a right shift can both be undone in 32 bits, so
// different inputs never give the same output.
inline std::uint32_t mix1(std::uint32_t x) {
    x *= 0x8001;
    x ^= x >> 13;
    x *= 65;
    x ^= x >> 3;
    x *= 257;
    x ^= x >> 16;
    return x;
}

inline std::uint32_t mix2(std::uint32_t x) {
    x *= 0x10001;
    x ^= x >> 14;
    x *= 129;
    x ^= x >> 3;
    x *= 33;
    x ^= x >> 15;
    return x;
}

inline int first_slot(const HashTable &t, const HashKey &key) { return t.slot_table[key.key0 >> 25]; }
// key0 >> 25 is at most 127, so the index ends at 129, inside the 131 entries. A value of 5 gives
// slots 5, 6 and 0.
inline int candidate(const HashTable &t, const HashKey &key, int i) { return t.slot_table[(key.key0 >> 25) + i]; }

void write_entry(HashBucket &b, int slot, const HashKey &key, std::uint32_t data, std::uint8_t age) {
    // The check covers both words: if two threads write the slot at once and their words mix, the
    // XOR will hardly give back key1, and the entry reads as a miss.
    b.check[slot].store(key.key1 ^ data, std::memory_order_relaxed);
    b.data[slot].store(data, std::memory_order_relaxed);
    b.age[slot].store(age, std::memory_order_relaxed);
}

bool same_position(const HashBucket &b, int slot, const HashKey &key) {
    const std::uint32_t check = b.check[slot].load(std::memory_order_relaxed);
    const std::uint32_t data = b.data[slot].load(std::memory_order_relaxed);
    return check != 0 && (check ^ data) == key.key1;
}

// The lowest value is replaced. The current age weighs 63 * 64 = 4032 and each age before it 64
// less, while the stored depth adds 0 to 511. The highest sum, 4032 + 511 + 10000 = 14543, stays
// below the 30000 from which the stores start looking for the lowest.
int replacement_value(const HashTable &t, const HashBucket &b, int slot) {
    const std::uint32_t data = b.data[slot].load(std::memory_order_relaxed);
    const std::uint8_t age = b.age[slot].load(std::memory_order_relaxed);
    int value = t.age_weights[age & 63] + static_cast<int>((data >> 13) & 0x1FF);
    if (entry_protected(data) && age == t.age) value += 10000;
    return value;
}

constexpr std::uint64_t HUGE_PAGE = 2 * 1024 * 1024;

int allocate(HashTable &t, int megabytes) {
    // Rounds down to a power of two, which the mask needs: 100 MB gives log2 = 6, thus 64 MB,
    // 1048576 buckets and mask 0xFFFFF.
    int log2 = 0;
    while ((2 << log2) <= megabytes) ++log2;
    for (int mb_log = log2; mb_log >= 0; --mb_log) {
        const std::uint64_t bytes = std::uint64_t{1} << (mb_log + 20);
        // Probes land anywhere in the table: on 2 MB pages they miss the
        // address-translation caches far less often than on 4 kB ones.
        const std::uint64_t align = bytes >= HUGE_PAGE ? HUGE_PAGE : 64;
        void *p = std::aligned_alloc(align, bytes);
        if (!p) continue;
        // Has to come before memset, whose first touch makes the kernel back the pages.
        if (align == HUGE_PAGE) madvise(p, bytes, MADV_HUGEPAGE);
        std::memset(p, 0, bytes);
        t.buffer = static_cast<HashBucket *>(p);
        t.bytes = bytes;
        t.buckets = static_cast<std::uint32_t>(bytes / 64);
        t.mask = t.buckets - 1;
        if (mb_log != log2)
            log_to(t.log, "hash table: %d MB could not be allocated, using %d MB\n", 1 << log2, 1 << mb_log);
        return 0;
    }
    log_to(t.log, "hash table: no memory for even 1 MB\n");
    return 1;
}

void reset_ages(HashTable &t) {
    t.age = 0;
    for (int i = 0; i < 64; ++i) t.age_weights[(i + 1) % 64] = static_cast<std::int16_t>(64 * i);
}

}  // namespace

HashTable::~HashTable() { std::free(buffer); }

HashKey hash_key(const Position &p, Colour side) {
    const std::uint32_t w0 = static_cast<std::uint32_t>(p.black), w1 = static_cast<std::uint32_t>(p.black >> 32);
    const std::uint32_t w2 = static_cast<std::uint32_t>(p.white), w3 = static_cast<std::uint32_t>(p.white >> 32);
    const std::uint32_t w4 = static_cast<std::uint32_t>(p.kings), w5 = static_cast<std::uint32_t>(p.kings >> 32);
    std::uint32_t h = w4;
    // The same board must get different keys for the two sides to move.
    if (side == WHITE) h += 0xd2d84a61u;
    h *= 0x8001;
    h ^= h >> 13;
    h *= 65;
    h ^= w5;
    h ^= h >> 3;
    h *= 257;
    h = (w3 << 14) ^ (h >> 16) ^ w1 ^ h;
    h = mix1(h);
    h = mix2(h + w0);
    const std::uint32_t b = mix1(h + w2);
    return {mix2(mix1(w0 ^ b) + w2), w1 ^ w3 ^ b};
}

// Score -5, depth 16 eighths, move 3 and BOUND_LOWER without protection give 0x1FFB | 17 << 13 | 3
// << 23 | 2 << 30 = 0x81823FFB. Without asserts a value out of range wraps silently: score 4096
// reads back as -4096.
std::uint32_t make_data_word(int score, Depth depth, int move_index, int bound, bool protect) {
    assert(bound == BOUND_EXACT || bound == BOUND_UPPER || bound == BOUND_LOWER);
    const std::uint32_t data = (static_cast<std::uint32_t>(score) & 0x1FFF) |
                               ((static_cast<std::uint32_t>(depth.eighths + 1) & 0x1FF) << 13) |
                               (protect ? 1u << 22 : 0u) | ((static_cast<std::uint32_t>(move_index) & 0x7F) << 23) |
                               (static_cast<std::uint32_t>(bound & 3) << 30);
    assert(entry_score(data) == score && entry_depth(data) == depth && entry_move(data) == move_index &&
           entry_bound(data) == bound && entry_protected(data) == protect);
    return data;
}

int build_hash_table(HashTable &t, int megabytes) {
    // size_setting holds the size asked for, not the one obtained: after 100 MB gave 64, asking
    // for 100 again keeps the table and its contents.
    if (t.buffer && megabytes == t.size_setting) return 0;
    return rebuild_hash_table(t, megabytes);
}

int rebuild_hash_table(HashTable &t, int megabytes) {
    // Freed first so that old and new buffer never need memory together; if the allocation then
    // fails, no table is left.
    free_hash_table(t);
    if (megabytes < 1) megabytes = 1;
    if (allocate(t, megabytes) != 0) return 1;
    for (int i = 0; i < 131; ++i) t.slot_table[i] = static_cast<std::uint8_t>(i % 7);
    reset_ages(t);
    t.size_setting = megabytes;
    return 0;
}

void clear_hash_table(HashTable &t) {
    // memset is not an atomic access, so no search thread may use the table meanwhile.
    if (t.buffer) std::memset(static_cast<void *>(t.buffer), 0, t.bytes);
    reset_ages(t);
}

void free_hash_table(HashTable &t) {
    std::free(t.buffer);
    t.buffer = nullptr;
    t.size_setting = 0;
    t.bytes = 0;
    t.buckets = 0;
    t.mask = 0;
}

void advance_hash_age(HashTable &t) {
    t.age = (t.age + 1) & 63;
    // After the step from age 0 to 1, age 1 weighs 4032, age 0 weighs 3968 and age 2, now the
    // oldest, 0.
    for (int i = 0; i < 64; ++i) t.age_weights[(t.age + i + 1) % 64] = static_cast<std::int16_t>(64 * i);
}

void prefetch_hash(const HashTable &t, const HashKey &key) {
    if (t.buffer) __builtin_prefetch(&t.buffer[key.key0 & t.mask]);
}

HashSlot probe_hash(HashTable &t, const HashKey &key, HashEntry &entry) {
    if (!t.buffer) return {};
    HashBucket &b = t.buffer[key.key0 & t.mask];
    for (int i = 0; i < 3; ++i) {
        const int slot = candidate(t, key, i);
        const std::uint32_t check = b.check[slot].load(std::memory_order_relaxed);
        // Stores take the first empty candidate and nothing here empties a single entry, so the
        // probe can end here.
        if (check == 0) return {};
        const std::uint32_t data = b.data[slot].load(std::memory_order_relaxed);
        if ((check ^ data) == key.key1) {
            entry = {check, data, b.age[slot].load(std::memory_order_relaxed)};
            return {&b, slot};
        }
    }
    return {};
}

void store_hash(HashTable &t, const HashKey &key, int score, Depth depth, int move_index, int bound) {
    if (!t.buffer) return;
    HashBucket &b = t.buffer[key.key0 & t.mask];
    std::uint32_t data = make_data_word(score, depth, move_index, bound, false);
    int chosen = first_slot(t, key);
    int lowest = 30000;
    for (int i = 0; i < 3; ++i) {
        const int slot = candidate(t, key, i);
        if (b.check[slot].load(std::memory_order_relaxed) == 0) {
            chosen = slot;
            break;
        }
        if (same_position(b, slot, key)) {
            // A new result for the same position replaces the old one whatever their depths, but
            // inherits its protection.
            data |= b.data[slot].load(std::memory_order_relaxed) & (1u << 22);
            chosen = slot;
            break;
        }
        const int value = replacement_value(t, b, slot);
        if (value < lowest) {
            lowest = value;
            chosen = slot;
        }
    }
    write_entry(b, chosen, key, data, t.age);
}

void protect_hash(HashTable &t, const HashSlot &slot, const HashKey &key) {
    if (!slot) return;
    HashBucket &b = *slot.bucket;
    // Another thread may have reused the slot since the probe.
    if (!same_position(b, slot.slot, key)) return;
    const std::uint32_t data = b.data[slot.slot].load(std::memory_order_relaxed) | (1u << 22);
    // The age is renewed too, because replacement_value favours a protected entry only in the
    // current age.
    write_entry(b, slot.slot, key, data, t.age);
}

void protect_and_store_hash(HashTable &t, const HashKey &key, std::uint32_t data) {
    if (!t.buffer) return;
    HashBucket &b = t.buffer[key.key0 & t.mask];
    int chosen = first_slot(t, key);
    int lowest = 30000;
    for (int i = 0; i < 3; ++i) {
        const int slot = candidate(t, key, i);
        if (same_position(b, slot, key)) {
            // The table's own data word may be newer than `data`, so it is kept and only flagged.
            const std::uint32_t own = b.data[slot].load(std::memory_order_relaxed) | (1u << 22);
            write_entry(b, slot, key, own, t.age);
            return;
        }
        // An empty slot counts -1, below any used one. The loop still goes on, as a later
        // candidate may hold the key.
        const int value = b.check[slot].load(std::memory_order_relaxed) == 0 ? -1 : replacement_value(t, b, slot);
        if (value < lowest) {
            lowest = value;
            chosen = slot;
        }
    }
    write_entry(b, chosen, key, data | (1u << 22), t.age);
}

void unprotect_hash(HashTable &t, const HashKey &key) {
    if (!t.buffer) return;
    HashBucket &b = t.buffer[key.key0 & t.mask];
    for (int i = 0; i < 3; ++i) {
        const int slot = candidate(t, key, i);
        if (!same_position(b, slot, key)) continue;
        const std::uint32_t data = b.data[slot].load(std::memory_order_relaxed) & ~(1u << 22);
        write_entry(b, slot, key, data, b.age[slot].load(std::memory_order_relaxed));
        return;
    }
}

void walk_principal_variation(HashTable &t, const Position &start, Colour side, int plies, std::vector<WalkedEntry> *walked) {
    assert(side == BLACK || side == WHITE);
    if (plies > 63) plies = 63;
    Position p = start;
    std::uint64_t seen[64];
    int count = 0;
    for (int ply = 0; ply < plies; ++ply) {
        const HashKey key = hash_key(p, side);
        HashEntry entry;
        const HashSlot slot = probe_hash(t, key, entry);
        if (!slot) return;
        const std::uint64_t both = (std::uint64_t{key.key0} << 32) | key.key1;
        // King moves can lead the line back to a position already walked; it would then circle
        // until the plies ran out.
        for (int i = 0; i < count; ++i)
            if (seen[i] == both) return;
        seen[count++] = both;
        if (!entry_protected(entry.data)) protect_hash(t, slot, key);
        if (walked) walked->push_back({key, entry.data | (1u << 22)});
        MoveList list;
        if (generate_moves(p, side, list) == 0) return;
        const int index = entry_move(entry.data);
        // The index counts moves in the order of generate_moves, and an entry from another
        // position with the same key can point past the end.
        if (index >= list.count) return;
        p = list.moves[index];
        side = opponent(side);
    }
}
