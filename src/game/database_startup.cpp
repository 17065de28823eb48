#include "game/database_startup.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "app/folders.h"
#include "app/log.h"
#include "egdb/db_catalogue.h"
#include "egdb/detect_database.h"
#include "egdb/open_database.h"
#include "search/engine.h"
#include "search/search_context.h"

namespace {

// The start-up's own record: what it opened, before the engine takes it over.
struct StartupState {
    std::mutex mutex;  // guards the status text and the thread object
    std::thread thread;
    std::string status_text;
    WldDescriptor staged;
    AuxiliaryDatabase auxiliary;
    std::atomic<bool> reinit_full{false};
    std::atomic<bool> reinit_aux{false};
    // The settings of the last request for a re-initialisation: the
    // interface thread writes them, the search thread reads them (under
    // `mutex`), so neither touches the other's copy of the settings.
    Settings pending{};
};


StartupState &state() {
    static StartupState s;
    return s;
}

Settings pending_settings() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().pending;
}

void set_status_text(const char *text) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().status_text = text;
}

void empty_database_log() {
    if (std::FILE *f = std::fopen(app_folders().egdb_log_path.c_str(), "w")) std::fclose(f);
}

void open_auxiliary(const Settings &s, int max_pieces, AuxiliaryDatabase &aux) {
    aux = AuxiliaryDatabase{};
    int kind = 0, pieces = 0;
    if (detect_database(s.aux_directory, &kind, &pieces) == 0) aux.kind = kind;
    const std::string options = maxpieces_option(max_pieces);
    set_status_text("Wait for aux database init...");
    aux.handle = open_database(options.c_str(), 1, s.aux_directory, database_log_line);
    aux.pieces = aux.handle ? std::min(pieces, max_pieces > 0 ? max_pieces : pieces) : 0;
}

// The start-up proper, on whichever thread runs it.
void run_startup(SearchContext &c, Settings s) {
    StartupState &st = state();
    if (!s.wld_enable) {
        c.db_status.store(DB_STATUS_DISABLED);
        return;
    }
    c.db_status.store(DB_STATUS_INITIALISING);
    const std::string options = maxpieces_option(s.wld_max_pieces);
    set_status_text("Wait for WLD database init...");
    int kind = 0, pieces = 0;
    st.staged = WldDescriptor{};
    if (detect_database(s.wld_directory, &kind, &pieces) != 0 || !is_wld_kind(kind)) {
        c.db_status.store(DB_STATUS_FAILED);
        return;
    }
    EgdbDriver *h = open_database(options.c_str(), s.wld_cache_mb, s.wld_directory, database_log_line);
    if (!h) {
        c.db_status.store(DB_STATUS_FAILED);
        return;
    }
    if (s.aux_enable) open_auxiliary(s, pieces, st.auxiliary);
    WldDescriptor d;
    d.handle = h;
    d.kind = h->get_kind(h);
    h->get_pieces(h, &d.max_pieces, &d.max_pieces_one_side);
    d.idx1_flag = d.kind == EGDB_WLD_IDX1;
    st.staged = d;
    c.db_status.store(DB_STATUS_READY, std::memory_order_release);
}

void join_startup() {
    std::thread t;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        t = std::move(state().thread);
    }
    if (t.joinable()) t.join();
}

void launch(Engine &engine, const Settings &s) {
    empty_database_log();
    SearchContext &c = engine.context();
    if (s.wld_enable && s.wld_parallel_init) {
        join_startup();
        c.db_status.store(DB_STATUS_INITIALISING);
        std::lock_guard<std::mutex> lock(state().mutex);
        state().thread = std::thread(run_startup, std::ref(c), s);
    } else {
        run_startup(c, s);
    }
}

void close_auxiliary(SearchContext &c) {
    StartupState &st = state();
    // A start-up that no request has taken over yet holds the only handle.
    EgdbDriver *h = c.auxiliary.handle ? c.auxiliary.handle : st.auxiliary.handle;
    if (h) h->close(h);
    c.auxiliary = AuxiliaryDatabase{};
    st.auxiliary = AuxiliaryDatabase{};
}

void close_all(SearchContext &c) {
    StartupState &st = state();
    EgdbDriver *h = c.db.handle ? c.db.handle : st.staged.handle;
    if (h) h->close(h);
    c.db = WldDescriptor{};
    st.staged = WldDescriptor{};
    close_auxiliary(c);
}

void take_over(SearchContext &c) {
    StartupState &st = state();
    c.db = st.staged;
    c.auxiliary = st.auxiliary;
    c.db_status.store(DB_STATUS_IN_USE);
}

void reinit_auxiliary(SearchContext &c, const Settings &s) {
    close_auxiliary(c);
    if (!s.aux_enable) return;
    int kind = 0, pieces = 0;
    if (detect_database(s.aux_directory, &kind, &pieces) == 0) c.auxiliary.kind = kind;
    set_status_text("Wait for auxiliary database init...");
    const std::string options = maxpieces_option(c.db.max_pieces);
    c.auxiliary.handle = open_database(options.c_str(), 1, s.aux_directory, database_log_line);
    c.auxiliary.pieces = c.auxiliary.handle ? std::min(pieces, c.db.max_pieces) : 0;
}

}  // namespace

void database_log_line(const char *text) { egdb_log(text); }

void start_databases(Engine &engine, const Settings &s) { launch(engine, s); }

void database_on_request(Engine &engine) {
    SearchContext &c = engine.context();
    StartupState &st = state();
    if (c.db_status.load(std::memory_order_acquire) == DB_STATUS_READY) take_over(c);
    if (c.db_status.load() == DB_STATUS_INITIALISING) return;
    if (st.reinit_full.exchange(false)) {
        st.reinit_aux.store(false);
        const Settings s = pending_settings();
        join_startup();
        close_all(c);
        c.db_status.store(DB_STATUS_NOT_STARTED);
        if (!s.wld_enable) {
            c.db_status.store(DB_STATUS_DISABLED);
            return;
        }
        launch(engine, s);
        if (c.db_status.load(std::memory_order_acquire) == DB_STATUS_READY && !s.wld_parallel_init) take_over(c);
        return;
    }
    if (st.reinit_aux.exchange(false)) reinit_auxiliary(c, pending_settings());
}

void request_database_reinit(bool full, const Settings &s) {
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        state().pending = s;
    }
    if (full) state().reinit_full.store(true);
    else state().reinit_aux.store(true);
}

void close_databases(Engine &engine) {
    join_startup();
    close_all(engine.context());
}

EgdbDriver *opened_wld_handle(Engine &engine) {
    SearchContext &c = engine.context();
    const int status = c.db_status.load(std::memory_order_acquire);
    if (status == DB_STATUS_IN_USE) return c.db.handle;
    if (status == DB_STATUS_READY) return state().staged.handle;
    return nullptr;
}

std::string database_status_text() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().status_text;
}

std::string database_stats_line(const EgdbStats &s) {
    const double lookups = static_cast<double>(s.values[3]);
    const double valid = lookups > 0 ? 100.0 * static_cast<double>(s.values[4]) / lookups : 0.0;
    float average = 0;
    static_assert(sizeof(float) == 4);
    const std::uint32_t word = static_cast<std::uint32_t>(s.values[6]);
    std::memcpy(&average, &word, sizeof average);
    char line[200];
    std::snprintf(line, sizeof line,
                  "lru cache hits %d, lru cache loads %d, autoload hits %d, valid returns %.1f%%, avg ht len %.2f\n",
                  static_cast<int>(s.values[0]), static_cast<int>(s.values[1]), static_cast<int>(s.values[2]), valid,
                  static_cast<double>(average));
    return line;
}
