#pragma once
// "Select Game": one line per game of a PDN file; the game chosen last is
// selected again.

#include <string>
#include <vector>

#include "gui/translated_dialog.h"

class QListWidget;

class GameSelectionDialog : public TranslatedDialog {
public:
    GameSelectionDialog(QWidget *parent, const std::vector<std::string> &lines, int selected);
    int selected_row() const;
    QListWidget *list() const { return list_; }

private:
    QListWidget *list_;
};
