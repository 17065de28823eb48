#pragma once
// Opening the endgame databases the settings name, on a thread of their own
// or on the caller's, and handing the win/loss/draw database to the engine
// between two searches.

#include <string>

#include "app/settings.h"
#include "egdb/egdb_driver.h"

class Engine;

// Opens the databases of the settings for `engine`: empties the database
// log and runs the start-up on its own thread when the settings ask for it,
// else at once. The engine takes the database over at its next request.
void start_databases(Engine &engine, const Settings &s);

// At the start of every engine request: takes over a database that has
// become ready and carries out a pending re-initialisation.
void database_on_request(Engine &engine);

// Asks for a re-initialisation at the next request, of both databases or of
// the auxiliary one only, with a copy of the settings `s` (taken now, so the
// search thread never reads settings the interface may be changing).
void request_database_reinit(bool full, const Settings &s);

// Waits for a running start-up and closes both databases (the engine must
// not be searching).
void close_databases(Engine &engine);

// The win/loss/draw handle the start-up opened, whether the engine has
// taken it over yet or not; null when none is open.
EgdbDriver *opened_wld_handle(Engine &engine);

// The status text of the start-up ("Wait for WLD database init..." while it runs).
std::string database_status_text();

// "lru cache hits %d, lru cache loads %d, autoload hits %d, valid returns %.1f%%, avg ht len %.2f\n"
std::string database_stats_line(const EgdbStats &s);

// The message function of the drivers: one line of the database log.
void database_log_line(const char *text);
