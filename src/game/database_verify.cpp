/*
 * Lets a caller check the files of the opened win/loss/draw database: the status says whether one
 * is ready, the start-up object supplies its handle, and the driver does the check with messages
 * in the chosen language.
 */
#include "game/database_verify.h"

#include "app/languages.h"
#include "egdb/egdb_driver.h"
#include "game/database_startup.h"
#include "search/engine.h"
#include "search/engine_databases.h"

namespace {

constexpr std::size_t REPORT_LINE_MAX = 499;

}  // namespace

bool wld_database_ready(const Engine &engine) { return database_ready(engine.database_status()); }

EgdbDriver *wld_handle_to_verify(DatabaseStartup &databases, const Engine &engine) {
    return databases.opened_wld_handle(engine);
}

int verify_wld_files(EgdbDriver *handle, const std::function<void(const std::string &)> &report,
                     std::atomic<int> &abort) {
    // Without a handle nothing is reported and the answer is 0.
    if (!handle) return 0;
    const std::string texts[4] = {language_text(230), language_text(233), language_text(231), language_text(232)};
    // These pointers borrow from `texts`, which must therefore live until verify returns.
    const char *messages[4] = {texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str()};
    return handle->verify([&report](const char *text) { report(std::string(text).substr(0, REPORT_LINE_MAX)); },
                          &abort, messages);
}
