/*
 * Opens the endgame databases on a worker thread or the caller's and passes them to the engine in
 * stages. run leaves the handles in the staged records and sets the status to READY; on_request
 * then attaches them and sets IN_USE. A re-initialisation waits as an atomic flag and a settings
 * copy until on_request carries it out. The mutex does not cover the staged handles: the status,
 * or joining the worker, tells when they may be touched.
 */
#include "game/database_startup.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "app/folders.h"
#include "app/log.h"
#include "egdb/db_catalogue.h"
#include "egdb/detect_database.h"
#include "egdb/open_database.h"
#include "search/engine.h"
#include "search/engine_databases.h"

namespace {

void empty_database_log() {
    if (std::FILE *f = std::fopen(app_folders().egdb_log_path.c_str(), "w")) std::fclose(f);
}

}  // namespace

DatabaseStartup::~DatabaseStartup() { join(); }

Settings DatabaseStartup::pending_settings() {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_;
}

void DatabaseStartup::set_status_text(const char *text) {
    std::lock_guard<std::mutex> lock(mutex_);
    status_text_ = text;
}

// Fills `aux` and limits its pieces to the smaller of the detected count and a positive
// max_pieces: 8 detected with a limit of 6 gives 6, with a limit of -1 it gives 8. If opening
// fails the kind may still be set, but the handle is null and pieces is 0.
void DatabaseStartup::open_auxiliary(const Settings &s, int max_pieces, AuxiliaryDatabase &aux) {
    aux = AuxiliaryDatabase{};
    int kind = 0, pieces = 0;
    if (detect_database(s.aux_directory, &kind, &pieces) == 0) aux.kind = kind;
    const std::string options = maxpieces_option(max_pieces);
    set_status_text("Wait for aux database init...");
    aux.handle = open_database(options.c_str(), 1, s.aux_directory, database_log_line);
    aux.pieces = aux.handle ? std::min(pieces, max_pieces > 0 ? max_pieces : pieces) : 0;
}

// The start-up proper, on whichever thread runs it.
void DatabaseStartup::run(Engine &engine, Settings s) {
    // With the win/loss/draw database off, the auxiliary one is not opened either.
    if (!s.wld_enable) {
        engine.set_database_status(DB_STATUS_DISABLED);
        return;
    }
    engine.set_database_status(DB_STATUS_INITIALISING);
    const std::string options = maxpieces_option(s.wld_max_pieces);
    set_status_text("Wait for WLD database init...");
    set_published_note("");
    staged_ = WldDescriptor{};
    DetectedSet set;
    if (!detect_set(s.wld_directory, detection_rows(), set) || !is_wld_kind(set.kind)) {
        engine.set_database_status(DB_STATUS_FAILED);
        return;
    }
    const int pieces = set.pieces;
    // Such a set gets a note but is still opened below.
    if (!readable_set(set)) {
        std::string line = published_set_line(s.wld_directory, set);
        line.pop_back();
        set_published_note(line);
    }
    EgdbDriver *h = open_database(options.c_str(), s.wld_cache_mb, s.wld_directory, database_log_line);
    if (!h) {
        engine.set_database_status(DB_STATUS_FAILED);
        return;
    }
    // The limit passed on is the detected size of the win/loss/draw set, not the setting.
    if (s.aux_enable) open_auxiliary(s, pieces, staged_auxiliary_);
    WldDescriptor d;
    d.handle = h;
    d.kind = h->get_kind();
    h->get_pieces(&d.max_pieces, &d.max_pieces_one_side);
    d.idx1_flag = d.kind == EGDB_WLD_IDX1;
    staged_ = d;
    // Set last: READY lets the engine's thread read both staged records, so they must be complete
    // by now.
    engine.set_database_status(DB_STATUS_READY);
}

// Moves the thread object out under the lock but joins outside it: the worker takes the same mutex
// to set its texts, so joining while holding it could deadlock. A repeated call finds nothing
// joinable and returns.
void DatabaseStartup::join() {
    std::thread t;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        t = std::move(thread_);
    }
    if (t.joinable()) t.join();
}

void DatabaseStartup::launch(Engine &engine, const Settings &s) {
    empty_database_log();
    if (s.wld_enable && s.wld_parallel_init) {
        // Assigning to a std::thread that is still joinable would terminate the program.
        join();
        // Set before the thread exists, so that a request arriving at once sees a start-up in
        // progress and leaves the handles alone.
        engine.set_database_status(DB_STATUS_INITIALISING);
        try {
            std::lock_guard<std::mutex> lock(mutex_);
            thread_ = std::thread(&DatabaseStartup::run, this, std::ref(engine), s);
            return;
        } catch (const std::system_error &) {
            // No thread to spare: open them on this one.
        }
    }
    run(engine, s);
}

// After a take-over the engine and the staged records hold the same pointers, so one of the two is
// deleted, not both. Clearing the staged records keeps a later call from deleting them again. A
// running worker must be joined first.
void DatabaseStartup::close_all(Engine &engine) {
    const EngineDatabases in_use = engine.detach_databases();
    // A start-up that no request has taken over yet holds the only handles.
    EgdbDriver *h = in_use.wld.handle ? in_use.wld.handle : staged_.handle;
    delete h;
    EgdbDriver *aux = in_use.auxiliary.handle ? in_use.auxiliary.handle : staged_auxiliary_.handle;
    delete aux;
    staged_ = WldDescriptor{};
    staged_auxiliary_ = AuxiliaryDatabase{};
}

void DatabaseStartup::take_over(Engine &engine) {
    engine.attach_databases(EngineDatabases{staged_, staged_auxiliary_});
    engine.set_database_status(DB_STATUS_IN_USE);
}

// Detaches both databases, replaces the auxiliary one and attaches the pair again, even when the
// new one did not open; its handle is then null and its pieces 0.
void DatabaseStartup::reinit_auxiliary(Engine &engine, const Settings &s) {
    EngineDatabases d = engine.detach_databases();
    EgdbDriver *old = d.auxiliary.handle ? d.auxiliary.handle : staged_auxiliary_.handle;
    delete old;
    staged_auxiliary_ = AuxiliaryDatabase{};
    d.auxiliary = AuxiliaryDatabase{};
    if (s.aux_enable) {
        int kind = 0, pieces = 0;
        if (detect_database(s.aux_directory, &kind, &pieces) == 0) d.auxiliary.kind = kind;
        set_status_text("Wait for auxiliary database init...");
        const std::string options = maxpieces_option(d.wld.max_pieces);
        d.auxiliary.handle = open_database(options.c_str(), 1, s.aux_directory, database_log_line);
        d.auxiliary.pieces = d.auxiliary.handle ? std::min(pieces, d.wld.max_pieces) : 0;
    }
    engine.attach_databases(d);
}

void DatabaseStartup::start(Engine &engine, const Settings &s) { launch(engine, s); }

void DatabaseStartup::on_request(Engine &engine) {
    if (engine.database_status() == DB_STATUS_READY) take_over(engine);
    // Returning here leaves the flags set, so a pending re-initialisation is carried out by a
    // later request.
    if (engine.database_status() == DB_STATUS_INITIALISING) return;
    // Reads and clears the flag in one step, so a request made during the work below stays for the
    // next call.
    if (reinit_full_.exchange(false)) {
        reinit_aux_.store(false);
        const Settings s = pending_settings();
        join();
        close_all(engine);
        engine.set_database_status(DB_STATUS_NOT_STARTED);
        if (!s.wld_enable) {
            engine.set_database_status(DB_STATUS_DISABLED);
            return;
        }
        launch(engine, s);
        // With parallel opening chosen, the take-over is left to a later request, even if no
        // thread could be started.
        if (engine.database_status() == DB_STATUS_READY && !s.wld_parallel_init) take_over(engine);
        return;
    }
    if (reinit_aux_.exchange(false)) reinit_auxiliary(engine, pending_settings());
}

void DatabaseStartup::request_reinit(bool full, const Settings &s) {
    {
        // The settings are stored before the flag is raised, so whoever sees the flag finds
        // settings at least as new.
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ = s;
    }
    if (full) reinit_full_.store(true);
    else reinit_aux_.store(true);
}

void DatabaseStartup::close(Engine &engine) {
    join();
    close_all(engine);
}

EgdbDriver *DatabaseStartup::opened_wld_handle(const Engine &engine) {
    const int status = engine.database_status();
    if (status == DB_STATUS_IN_USE) return engine.databases().wld.handle;
    if (status == DB_STATUS_READY) return staged_.handle;
    return nullptr;
}

std::string DatabaseStartup::status_text() {
    std::lock_guard<std::mutex> lock(mutex_);
    return status_text_;
}

void DatabaseStartup::set_published_note(const std::string &text) {
    std::lock_guard<std::mutex> lock(mutex_);
    published_note_ = text;
}

std::string DatabaseStartup::published_note() {
    std::lock_guard<std::mutex> lock(mutex_);
    return published_note_;
}

void database_log_line(const char *text) { egdb_log(text); }

std::string database_stats_line(const EgdbStats &s) {
    const double lookups = static_cast<double>(s.values[3]);
    // 150 valid out of 200 lookups give 75.0; without lookups the result is 0 instead of a
    // division by zero.
    const double valid = lookups > 0 ? 100.0 * static_cast<double>(s.values[4]) / lookups : 0.0;
    float average = 0;
    static_assert(sizeof(float) == 4);
    const std::uint32_t word = static_cast<std::uint32_t>(s.values[6]);
    // The word holds the bits of a float, so they are copied, not converted: 0x40000000 prints as
    // 2.00, where a conversion would give 1073741824.00.
    std::memcpy(&average, &word, sizeof average);
    char line[200];
    std::snprintf(line, sizeof line,
                  "lru cache hits %d, lru cache loads %d, autoload hits %d, valid returns %.1f%%, avg ht len %.2f\n",
                  static_cast<int>(s.values[0]), static_cast<int>(s.values[1]), static_cast<int>(s.values[2]), valid,
                  static_cast<double>(average));
    return line;
}
