#pragma once
// Checking the files of the engine's win/loss/draw database from the
// verification dialog: on a thread of the dialog's, stopped by an abort word.

#include <atomic>
#include <functional>
#include <string>

struct EgdbDriver;
class Engine;
class DatabaseStartup;

// True while the database is loaded and ready (or in use).
bool wld_database_ready(const Engine &engine);
// The handle to check; null when no database is ready.
EgdbDriver *wld_handle_to_verify(DatabaseStartup &databases, const Engine &engine);

// Runs the check on the calling thread; each piece of its text goes to
// `report` (at most 499 characters). The caller clears `abort` before it
// starts the thread, so that a stop asked for at once is never lost.
// Returns the driver's answer.
int verify_wld_files(EgdbDriver *handle, const std::function<void(const std::string &)> &report,
                     std::atomic<int> &abort);
