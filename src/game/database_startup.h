#pragma once
// Opening the endgame databases the settings name, on a thread of their own
// or on the caller's, and handing them to the engine between two searches.
// Its owner (the desktop program, a command of the command line) holds one
// for its engine.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "app/settings.h"
#include "egdb/egdb_driver.h"

class Engine;

class DatabaseStartup {
public:
    DatabaseStartup() = default;
    // Waits for a running start-up; the databases stay open (close first).
    ~DatabaseStartup();
    DatabaseStartup(const DatabaseStartup &) = delete;
    DatabaseStartup &operator=(const DatabaseStartup &) = delete;

    // Opens the databases of the settings for `engine`: empties the
    // database log and runs the start-up on its own thread when the
    // settings ask for it, else at once. The engine takes the databases
    // over at its next request.
    void start(Engine &engine, const Settings &s);
    // At the start of every engine request (on the engine's thread): takes
    // over databases that have become ready and carries out a pending
    // re-initialisation.
    void on_request(Engine &engine);
    // Asks for a re-initialisation at the next request, of both databases or
    // of the auxiliary one only, with a copy of the settings `s` (taken now,
    // so the engine's thread never reads settings the interface may be
    // changing).
    void request_reinit(bool full, const Settings &s);
    // Waits for a running start-up and closes both databases (the engine
    // must not be searching).
    void close(Engine &engine);
    // The win/loss/draw handle the start-up opened, whether the engine has
    // taken it over yet or not; null when none is open.
    EgdbDriver *opened_wld_handle(const Engine &engine);
    // The status text of the start-up ("Wait for WLD database init..." while it runs).
    std::string status_text();
    // The line that reports a published win/loss/draw set, opened for
    // verification only; empty for our own sets.
    std::string published_note();

private:
    void launch(Engine &engine, const Settings &s);
    void run(Engine &engine, Settings s);
    void join();
    void open_auxiliary(const Settings &s, int max_pieces, AuxiliaryDatabase &aux);
    void reinit_auxiliary(Engine &engine, const Settings &s);
    void take_over(Engine &engine);
    void close_all(Engine &engine);
    void set_status_text(const char *text);
    void set_published_note(const std::string &text);
    Settings pending_settings();

    std::mutex mutex_;  // guards the texts, the pending settings and the thread object
    std::thread thread_;
    std::string status_text_;
    std::string published_note_;
    // What the start-up opened, before the engine takes it over.
    WldDescriptor staged_;
    AuxiliaryDatabase staged_auxiliary_;
    std::atomic<bool> reinit_full_{false};
    std::atomic<bool> reinit_aux_{false};
    Settings pending_{};
};

// "lru cache hits %d, lru cache loads %d, autoload hits %d, valid returns %.1f%%, avg ht len %.2f\n"
std::string database_stats_line(const EgdbStats &s);

// The message function of the drivers: one line of the database log.
void database_log_line(const char *text);
