/*
 * Puts the dialogs in front of the controller's PDN commands: loading asks for a file and then a
 * game, saving for the header and then a file. An empty file name or a negative game number means
 * cancelled and ends the command there. Callbacks set on the Desktop take the place of the file
 * and game dialogs.
 */
#include "gui/file_commands.h"

#include <QFileDialog>
#include <QListWidget>

#include "app/languages.h"
#include "app/settings_store.h"
#include "game/analysis_run.h"
#include "game/commands.h"
#include "game/game_selection.h"
#include "game/pdn_game_list.h"
#include "gui/desktop.h"
#include "gui/dialog_commands.h"
#include "gui/game_selection_dialog.h"

namespace {

constexpr int TEXT_SELECT_TO_SAVE = 239;
constexpr int TEXT_SELECT_TO_LOAD = 240;
constexpr int TEXT_GAMES_READ = 246;
const char *const PDN_FILTERS = "PDN Files (*.pdn);;All Files (*.*)";

std::string chosen_file(Desktop &d, bool save) {
    if (d.choose_pdn_file) return d.choose_pdn_file(save);
    return pdn_file_dialog(&d.window(), save);
}

// The number of games goes to the status bar before any choice; a single game is taken as game 0
// without asking.
int chosen_game(Desktop &d, const std::vector<std::string> &games, std::size_t game_count) {
    d.controller().view->status_bar(std::to_string(game_count) + " " + language_text(TEXT_GAMES_READ));
    if (games.size() == 1) return 0;
    if (d.choose_game) return d.choose_game(games);
    return game_selection_dialog(d, games);
}

}  // namespace

std::string pdn_file_dialog(QWidget *owner, bool save) {
    QFileDialog dialog(owner, QString::fromStdString(language_text(save ? TEXT_SELECT_TO_SAVE : TEXT_SELECT_TO_LOAD)));
    dialog.setNameFilter(PDN_FILTERS);
    dialog.setDefaultSuffix("pdn");
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);  // a save appends
    if (!remembered_pdn_file().empty()) dialog.selectFile(QString::fromStdString(remembered_pdn_file()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return "";
    // The function returns a reference, so this stores the name that the next open or save dialog
    // starts with. A cancelled dialog leaves it as it was.
    remembered_pdn_file() = dialog.selectedFiles().first().toStdString();
    return remembered_pdn_file();
}

int game_selection_dialog(Desktop &d, const std::vector<std::string> &games) {
    GameSelectionDialog dialog(&d.window(), games, d.game_selection.last);
    const bool accepted = d.exec_dialog(dialog) == QDialog::Accepted;
    // The row is read after the dialog has closed but while it still exists. A cancelled dialog is
    // passed on too, with accepted false.
    return finish_game_selection(d.game_selection, accepted, dialog.selected_row(), dialog.list()->count());
}

void load_command(Desktop &d) {
    Controller &c = d.controller();
    // In DXP mode the command does nothing, and no dialog opens.
    if (c.gui_mode == DXP_MODE) return;
    const std::string file = chosen_file(d, false);
    if (file.empty()) return;
    int game = 0;
    // Without a list (unreadable, too big) the load shows the reason.
    std::size_t game_count = 0;
    if (const auto games = pdn_game_list(file, &game_count); games && !games->empty()) {
        game = chosen_game(d, *games, game_count);
        if (game < 0) return;
    }
    load_pdn_game(c, file, game);
}

void save_command(Desktop &d) {
    // Cancelling the header dialog ends the save before a file is asked for.
    if (!game_info_command(d)) return;
    const std::string file = chosen_file(d, true);
    if (!file.empty()) save_pdn_game(d.controller(), file);
}

// The file is asked for once the run's time checks have passed.
void analyze_pdn_command(Desktop &d, AnalysisRun &run, int command) {
    // Set for this one call and cleared after it, because it holds a reference to d; run_command
    // must therefore ask for the file before it returns.
    run.choose_file = [&d] { return chosen_file(d, false); };
    run_command(d.controller(), command);
    run.choose_file = nullptr;
}
