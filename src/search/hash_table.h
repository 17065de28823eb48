#pragma once
// The transposition table shared by all search threads. Buckets are one
// 64-byte cache line holding seven 9-byte entries (check word, data word,
// age); a position may use three consecutive entries of its bucket. The
// entries' fields are laid out field by field inside the bucket so that
// every word is naturally aligned and can be an atomic.

#include <atomic>
#include <cstdint>
#include <vector>

#include "board/position.h"
#include "platform/log_sink.h"
#include "search/depth.h"

inline constexpr int BUCKET_ENTRIES = 7;

struct alignas(64) HashBucket {
    std::atomic<std::uint32_t> check[BUCKET_ENTRIES];  // key1 XOR data; 0 marks an empty entry
    std::atomic<std::uint32_t> data[BUCKET_ENTRIES];
    std::atomic<std::uint8_t> age[BUCKET_ENTRIES];
    std::uint8_t unused;
};
static_assert(sizeof(HashBucket) == 64);

enum HashBound : int { BOUND_EXACT = 0, BOUND_UPPER = 1, BOUND_LOWER = 2 };

// The ranges of the data word's fields: a 13-bit score, a 9-bit depth
// stored plus one, a 7-bit move index and a 2-bit bound.
inline constexpr int MIN_TABLE_SCORE = -4096;
inline constexpr int MAX_TABLE_SCORE = 4095;
inline constexpr Depth MIN_TABLE_DEPTH = eighths(-1);
inline constexpr Depth MAX_TABLE_DEPTH = eighths(510);
inline constexpr int MAX_TABLE_MOVE = 127;

struct HashKey {
    std::uint32_t key0;  // bucket and slots
    std::uint32_t key1;  // check value
};

// A copy of one entry as read from the table.
struct HashEntry {
    std::uint32_t check;
    std::uint32_t data;
    std::uint8_t age;
};

// Where an entry lives.
struct HashSlot {
    HashBucket *bucket = nullptr;
    int slot = 0;
    explicit operator bool() const { return bucket != nullptr; }
};

// One engine's table. It owns its buffer; every search thread of the engine
// reads and writes it without locks.
struct HashTable {
    HashTable() = default;
    HashTable(const HashTable &) = delete;
    HashTable &operator=(const HashTable &) = delete;
    ~HashTable();

    int size_setting = 0;  // megabytes; 0: no table
    std::uint64_t bytes = 0;
    std::uint32_t buckets = 0;
    std::uint32_t mask = 0;
    HashBucket *buffer = nullptr;
    std::uint8_t age = 0;
    std::uint8_t slot_table[131];
    std::int16_t age_weights[64];
    LogSink log;  // told when the size asked for could not be had
};

HashKey hash_key(const Position &p, Colour side);

// Data word fields. A data word packs a score, a depth, a move index and a
// bound inside the ranges above (checked in debug builds), and a protection flag.
inline int entry_score(std::uint32_t data) { return static_cast<int>(data << 19) >> 19; }
inline Depth entry_depth(std::uint32_t data) { return eighths(static_cast<int>((data >> 13) & 0x1FF) - 1); }
inline bool entry_protected(std::uint32_t data) { return (data >> 22) & 1; }
inline int entry_move(std::uint32_t data) { return static_cast<int>((data >> 23) & 0x7F); }
inline int entry_bound(std::uint32_t data) { return static_cast<int>(data >> 30); }
std::uint32_t make_data_word(int score, Depth depth, int move_index, int bound, bool protect);

// Builds the table for `megabytes` (rounded down to a power of two) when the
// size differs; a failed allocation retries with half the size down to 1 MB.
// Returns 0 when a table exists afterwards.
int build_hash_table(HashTable &t, int megabytes);
// Builds anew even when the size is the same.
int rebuild_hash_table(HashTable &t, int megabytes);
// Empties the table in place, keeping its size.
void clear_hash_table(HashTable &t);
void free_hash_table(HashTable &t);
void advance_hash_age(HashTable &t);

HashSlot probe_hash(HashTable &t, const HashKey &key, HashEntry &entry);
// Starts loading the bucket of `key` into the cache, for a probe soon after.
void prefetch_hash(const HashTable &t, const HashKey &key);
void store_hash(HashTable &t, const HashKey &key, int score, Depth depth, int move_index, int bound);
// Protects the entry when it still belongs to the key.
void protect_hash(HashTable &t, const HashSlot &slot, const HashKey &key);
void protect_and_store_hash(HashTable &t, const HashKey &key, std::uint32_t data);
void unprotect_hash(HashTable &t, const HashKey &key);

// Walks the principal variation from `p` (side to move `side`) through the
// table for up to min(plies, 63) positions, protecting each entry. When
// `walked` is given, the key and data word of every entry are appended.
struct WalkedEntry {
    HashKey key;
    std::uint32_t data;
};
void walk_principal_variation(HashTable &t, const Position &p, Colour side, int plies, std::vector<WalkedEntry> *walked);
