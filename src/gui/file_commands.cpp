#include "gui/file_commands.h"

#include <QFileDialog>
#include <QInputDialog>

#include "app/languages.h"
#include "app/settings_store.h"
#include "game/analysis_run.h"
#include "game/commands.h"
#include "game/pdn_game_list.h"
#include "gui/desktop.h"

namespace {

constexpr int TEXT_SELECT_TO_SAVE = 239;
constexpr int TEXT_SELECT_TO_LOAD = 240;
const char *const PDN_FILTERS = "PDN Files (*.pdn);;All Files (*.*)";

std::string chosen_file(Desktop &d, bool save) {
    if (d.choose_pdn_file) return d.choose_pdn_file(save);
    return pdn_file_dialog(&d.window(), save);
}

int chosen_game(Desktop &d, const std::vector<std::string> &games) {
    if (games.size() == 1) return 0;
    if (d.choose_game) return d.choose_game(games);
    return game_selection_dialog(&d.window(), games);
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
    remembered_pdn_file() = dialog.selectedFiles().first().toStdString();
    return remembered_pdn_file();
}

int game_selection_dialog(QWidget *owner, const std::vector<std::string> &games) {
    QStringList items;
    for (const std::string &g : games) items << QString::fromStdString(g);
    bool ok = false;
    const QString picked = QInputDialog::getItem(owner, "Select a game", "Games", items, 0, false, &ok);
    return ok ? static_cast<int>(items.indexOf(picked)) : -1;
}

void load_command(Desktop &d) {
    Controller &c = d.controller();
    if (c.gui_mode == DXP_MODE) return;
    const std::string file = chosen_file(d, false);
    if (file.empty()) return;
    int game = 0;
    // Without a list (unreadable, too big) the load shows the reason.
    if (const auto games = pdn_game_list(file); games && !games->empty()) {
        game = chosen_game(d, *games);
        if (game < 0) return;
    }
    load_pdn_game(c, file, game);
}

void save_command(Desktop &d) {
    const std::string file = chosen_file(d, true);
    if (!file.empty()) save_pdn_game(d.controller(), file);
}

// The file is asked for once the run's time checks have passed.
void analyze_pdn_command(Desktop &d, AnalysisRun &run, int command) {
    run.choose_file = [&d] { return chosen_file(d, false); };
    run_command(d.controller(), command);
    run.choose_file = nullptr;
}
