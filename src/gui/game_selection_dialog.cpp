/*
 * Lists the given lines and reports which one is chosen. A row in the list is the index of its
 * line, and -1 stands for no choice.
 */
#include "gui/game_selection_dialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

#include "app/dialog_texts.h"

GameSelectionDialog::GameSelectionDialog(QWidget *parent, const std::vector<std::string> &lines, int selected)
    : TranslatedDialog(parent, DIALOG_SELECT_GAME) {
    list_ = new QListWidget;
    list_->setUniformItemSizes(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (const std::string &line : lines) list_->addItem(QString::fromStdString(line));
    // The row may come from another file: row 7 in a list of 3 selects nothing.
    if (selected >= 0 && selected < list_->count()) {
        list_->setCurrentRow(selected);
        list_->scrollToItem(list_->currentItem());
    } else {
        list_->setCurrentRow(-1);
    }
    // A double click selects the line and closes the dialog like OK.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(ok_cancel());
    resize(560, 320);
    translate();
}

int GameSelectionDialog::selected_row() const {
    const QList<QListWidgetItem *> chosen = list_->selectedItems();
    return chosen.isEmpty() ? -1 : list_->row(chosen.first());
}
