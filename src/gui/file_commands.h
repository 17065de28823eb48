#pragma once
// Load..., Save... and Analyze PDN...: the PDN file dialogs and the game
// selection in front of the controller's commands.

#include <string>
#include <vector>

struct AnalysisRun;
class Desktop;
class QWidget;

// The open or save dialog (filters, default extension and titles of the
// PDN files); "" when cancelled. Remembers the chosen name.
std::string pdn_file_dialog(QWidget *owner, bool save);
// The game-selection list; -1 when cancelled.
int game_selection_dialog(QWidget *owner, const std::vector<std::string> &games);

void load_command(Desktop &d);
void save_command(Desktop &d);
void analyze_pdn_command(Desktop &d, AnalysisRun &run, int command);
