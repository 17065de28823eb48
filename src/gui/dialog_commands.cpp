/*
 * Turns a menu command number into a modal dialog and carries the confirmed values on into the
 * settings, the engine, the databases, the connection or the match. dialog_command picks the
 * handler; a handler fills its dialog from the current state, runs it through Desktop::exec_dialog
 * and leaves at once unless the result is Accepted. The functions that check a form return 0 for
 * success or the id of a text, which refused shows as a warning. Verification has no command
 * number of its own: it is reached from inside the database dialog.
 */
#include "gui/dialog_commands.h"

#include <thread>

#include "app/builtin_texts.h"
#include "app/engines_file.h"
#include "app/languages.h"
#include "app/settings_store.h"
#include "game/commands.h"
#include "game/database_form.h"
#include "game/database_startup.h"
#include "game/database_verify.h"
#include "game/gui_mode.h"
#include "game/game_info_form.h"
#include "game/match_files.h"
#include "game/text_format.h"
#include "gui/connection_dialog.h"
#include "gui/database_dialog.h"
#include "gui/desktop.h"
#include "gui/engine_params_dialog.h"
#include "gui/engines_dialog.h"
#include "gui/game_info_dialog.h"
#include "gui/game_time_dialog.h"
#include "gui/match_dialog.h"
#include "gui/parallel_search_dialog.h"
#include "gui/verify_dialog.h"

namespace {

void refused(Controller &c, int text_id) {
    c.view->message_box(language_text(text_id), "", MessageKind::WARNING);
}

void game_time_command(Desktop &d) {
    GameTimeDialog dialog(&d.window());
    if (d.exec_dialog(dialog) != QDialog::Accepted) return;
    // A refusal leaves before the time command below, so the controller goes on with the time mode
    // it had.
    if (const int refusal = store_game_time(dialog.form(), app_settings(), app_settings2())) {
        refused(d.controller(), refusal);
        return;
    }
    set_time_command(d.controller(), CMD_GAME_CLOCK);
}

void parallel_search_command(Desktop &d) {
    // hardware_concurrency may return 0 when the number is unknown; the dialog then gets 1, while
    // 8, for instance, is passed on as 8.
    const int processors = static_cast<int>(std::thread::hardware_concurrency());
    ParallelSearchDialog dialog(&d.window(), processors > 0 ? processors : 1, app_settings().search_threads);
    if (d.exec_dialog(dialog) != QDialog::Accepted) return;
    d.set_search_threads(dialog.threads());
}

void connection_command(Desktop &d) {
    // Any state other than DXP_STATE_NONE ends the command before a dialog opens, without a
    // message.
    if (d.connection().state.load() != DXP_STATE_NONE) return;
    ConnectionDialog dialog(&d.window(), app_settings().dxp_host);
    if (d.exec_dialog(dialog) != QDialog::Accepted) return;
    // The host must be stored first, because the connect call below gets no host as an argument. A
    // longer name is cut to DXP_HOST_MAX characters, not refused; an empty one passes through
    // substr unharmed.
    set_text_field(app_settings().dxp_host, dialog.host().substr(0, DXP_HOST_MAX));
    connect_to_stored_host(d.match(), d.controller());
    // The hook is optional, hence the test. It is called here since the command has just acted on
    // the connection.
    if (d.controller().match.commands.update_menu_items) d.controller().match.commands.update_menu_items();
}

void match_command(Desktop &d) {
    if (!dxp_connected(d.connection())) return;
    MatchStats stats;
    read_match_stats(match_stats_path(), stats);
    MatchDialog dialog(&d.window(), match_setup_from_settings(), d.option_file_present(), stats.total());
    if (d.exec_dialog(dialog) != QDialog::Accepted) return;
    // The form is read into a setup taken anew from the settings; when it is refused, that local
    // setup is dropped and no match starts.
    MatchSetup setup = match_setup_from_settings();
    if (const int refusal = read_match_form(dialog.form(), setup)) {
        refused(d.controller(), refusal);
        return;
    }
    start_match(d.match(), d.controller(), setup, dialog.resume());
    if (d.controller().match.commands.update_menu_items) d.controller().match.commands.update_menu_items();
}

// The owner is the dialog the check was asked from, so the new window lies over that one and not
// just over the main window. With no handle to verify, `check` stays empty and the dialog opens
// all the same.
void verify_command(Desktop &d, QWidget *owner) {
    VerifyDialog::Check check;
    if (EgdbDriver *handle = wld_handle_to_verify(d.databases(), d.engine()))
        check = [handle](const std::function<void(const std::string &)> &report, std::atomic<int> &abort) {
            verify_wld_files(handle, report, abort);
        };
    VerifyDialog dialog(owner, std::move(check));
    d.exec_dialog(dialog);
}

void database_command(Desktop &d) {
    Controller &c = d.controller();
    DatabaseDialog dialog(&d.window(), app_settings());
    dialog.show_message = [&c](const std::string &text, const std::string &caption) {
        c.view->message_box(text, caption, MessageKind::INFO);
    };
    // A function, not a value worked out once: the answer depends on the database and on a running
    // search, and both can change while the dialog is open.
    dialog.verify_possible = [&d] { return wld_database_ready(d.engine()) && !d.controller().search.running(); };
    dialog.verify_files = [&d, &dialog] { verify_command(d, &dialog); };
    if (d.exec_dialog(dialog) != QDialog::Accepted) return;
    DatabaseChanges changes;
    // `changes` tells which parts of the form need more than storing; it is used only after the
    // form was accepted.
    if (const int refusal = store_database_form(dialog.form(), app_settings(), c.engine_database_settings, changes)) {
        refused(c, refusal);
        return;
    }
    // The hash size is independent of the databases, but at most one reinit is requested: when
    // both wld and aux changed, only the request with true is made.
    if (changes.hash) d.set_hash_size(app_settings().hash_mb);
    if (changes.wld) d.databases().request_reinit(true, app_settings());
    else if (changes.aux) d.databases().request_reinit(false, app_settings());
}

// The engines are saved before they are used; a file that cannot be
// written is reported, and the choice holds for this session.
void engines_command(Desktop &d) {
    Controller &c = d.controller();
    // Starting the engines anew would throw away the move a peer or a run waits for.
    if (c.gui_mode == DXP_MODE || is_analysis_run_mode(c.gui_mode)) {
        c.view->message_box(language_text(TEXT_ENGINES_BUSY), "", MessageKind::WARNING);
        return;
    }
    EnginesDialog dialog(&d.window(), d.engine_entries(), d.engine_set().choice());
    dialog.show_message = [&c](const std::string &text) { c.view->message_box(text, "", MessageKind::WARNING); };
    dialog.run_params = [&d](EngineParamsDialog &params) { return d.exec_dialog(params) == QDialog::Accepted; };
    // The dialog comes with a file chooser of its own. It is replaced only by a filled seam, since
    // calling an empty std::function throws.
    if (d.choose_engine_program) dialog.choose_program = d.choose_engine_program;
    if (d.exec_dialog(dialog) != QDialog::Accepted) return;
    if (!save_engines(dialog.engines(), dialog.choice()))
        c.view->message_box(format_text(TEXT_ENGINES_NOT_SAVED, settings_folder().c_str()), "", MessageKind::WARNING);
    // Unchanged engines go on as they are, with the search they may be in.
    if (dialog.engines() == d.engine_entries() && dialog.choice() == d.engine_set().choice()) return;
    d.use_engines(dialog.engines(), dialog.choice());
}

}  // namespace

bool game_info_command(Desktop &d) {
    GameInfoDialog dialog(&d.window(), d.controller().info);
    if (d.exec_dialog(dialog) != QDialog::Accepted) return false;
    store_game_info(dialog.entered(), d.controller().info);
    return true;
}

bool dialog_command(Desktop &d, int command) {
    switch (command) {
    case CMD_GAME_CLOCK: game_time_command(d); return true;
    case CMD_PARALLEL_SEARCH: parallel_search_command(d); return true;
    // The result is dropped on purpose of the return rule: a cancelled header dialog is still a
    // command that was handled here.
    case CMD_PDN_HEADER: game_info_command(d); return true;
    case CMD_MAKE_DXP_CONNECTION: connection_command(d); return true;
    case CMD_START_MATCH: match_command(d); return true;
    case CMD_ENDGAME_DB_AND_HASHTABLE: database_command(d); return true;
    case CMD_ENGINES: engines_command(d); return true;
    default: return false;
    }
}
