/*
 * Answers root positions from one process-wide opening book kept in a function-local static.
 * Loading fills the book and seeds its random generator under a mutex, then raises an atomic flag.
 * A query looks at the mode and that flag before it takes the mutex, so a switched-off book costs
 * no locking. The mode is the stored override when it is zero or more, otherwise the settings'
 * value.
 */
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "app/log.h"
#include "app/settings_store.h"
#include "search/book_engine.h"
#include "book/book_probe.h"
#include "search/engine.h"

namespace {

struct EngineBook {
    std::mutex mutex;  // the probe writes the scratch records
    OpeningBook book;
    BookRandom random;
    std::atomic<bool> loaded{false};
    std::atomic<int> mode{-1};  // -1: the settings' book mode
};

EngineBook &engine_book() {
    static EngineBook b;
    return b;
}

}  // namespace

std::string program_book_path() {
    namespace fs = std::filesystem;
    // The error_code overloads report failure through `ec` instead of throwing; an unreadable link
    // falls back to the bare file name.
    std::error_code ec;
    if (fs::exists(BOOK_FILE_NAME, ec)) return BOOK_FILE_NAME;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return BOOK_FILE_NAME;
    return (exe.parent_path() / BOOK_FILE_NAME).string();
}

BookLoad load_engine_book(const std::string &path) {
    EngineBook &b = engine_book();
    std::lock_guard<std::mutex> lock(b.mutex);
    // Lowered before the load touches the book, so a failed load returns with the book marked as
    // not loaded.
    b.loaded.store(false);
    const BookLoad result = load_book(path, b.book);
    if (result != BookLoad::LOADED) return result;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count();
    // The OR sets six low bits, so the seed can't be zero: a count of 0 gives 0xaaa.
    book_random_seed(b.random, static_cast<std::uint32_t>(ms) | 0xaaaU);
    b.loaded.store(true);
    return result;
}

void unload_engine_book() {
    EngineBook &b = engine_book();
    std::lock_guard<std::mutex> lock(b.mutex);
    b.loaded.store(false);
    b.book = OpeningBook{};
}

bool engine_book_loaded() { return engine_book().loaded.load(); }

void set_engine_book_mode(int mode) { engine_book().mode.store(mode); }

int engine_book_mode() {
    const int mode = engine_book().mode.load();
    return mode >= 0 ? mode : app_settings().book_mode;
}

bool book_answer(const Position &p, int side, const MoveList &moves, Move *best, int *score, char *text) {
    EngineBook &b = engine_book();
    const int mode = engine_book_mode();
    if (mode <= BOOK_MODE_OFF || !b.loaded.load()) return false;
    std::lock_guard<std::mutex> lock(b.mutex);
    BookChoice choice;
    if (!book_probe(b.book, p, side, moves, mode, b.random, choice)) return false;
    *best = moves.moves[choice.move_index];
    *score = choice.value;
    if (text) std::snprintf(text, 2000, "%s", choice.text.c_str());
    return true;
}

bool book_move(const Position &p, int side, const MoveList &moves, Move *best, int *score) {
    char text[2000];
    if (!book_answer(p, side, moves, best, score, text)) return false;
    log_printf("%s\n", text);
    return true;
}
