#pragma once
// Load..., Save... and Analyze PDN...: the PDN file dialogs, the game
// selection and (for Save...) the PDN header in front of the controller's
// commands.

#include <string>
#include <vector>

struct AnalysisRun;
class Desktop;
class QWidget;

// The open or save dialog (filters, default extension and titles of the
// PDN files); "" when cancelled. Remembers the chosen name.
std::string pdn_file_dialog(QWidget *owner, bool save);
// The game-selection list, with the game chosen last selected; -1 when
// cancelled or nothing was chosen.
int game_selection_dialog(Desktop &d, const std::vector<std::string> &games);

void load_command(Desktop &d);
void save_command(Desktop &d);
void analyze_pdn_command(Desktop &d, AnalysisRun &run, int command);
