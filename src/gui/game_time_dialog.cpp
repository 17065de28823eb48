/*
 * Fills the edits from both settings records and enables those that belong to the chosen mode. The
 * texts reach the caller through form(), as typed and unchecked, while the increment box writes
 * its setting directly.
 */
#include "gui/game_time_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/dialog_texts.h"
#include "app/settings_store.h"

namespace {

constexpr int CHECK_INCREMENT = 1060;
constexpr int LABEL_MOVES = 1101, LABEL_MINUTES = 1102, LABEL_OPERATOR = 1103;
constexpr int LABEL_INITIAL = 1104, LABEL_INCREMENT = 1105;

QLineEdit *edit(const std::string &text) {
    auto *e = new QLineEdit(QString::fromStdString(text));
    e->setMaximumWidth(90);
    return e;
}

}  // namespace

GameTimeDialog::GameTimeDialog(QWidget *parent) : TranslatedDialog(parent, DIALOG_GAME_TIME) {
    const GameTimeForm f = game_time_form(app_settings(), app_settings2());
    moves_ = edit(f.moves);
    minutes_ = edit(f.minutes);
    operator_ = edit(f.operator_seconds);
    initial_ = edit(f.initial_seconds);
    increment_ = edit(f.increment_seconds);
    increment_mode_ = with_id(CHECK_INCREMENT, new QCheckBox(this));
    // Set before the signal is connected, so that filling the form does not write the setting. For
    // the same reason enable_edits() has to be called once by hand below.
    increment_mode_->setChecked(f.increment_mode);

    auto *fields = new QFormLayout;
    fields->addRow(label(LABEL_MOVES), moves_);
    fields->addRow(label(LABEL_MINUTES), minutes_);
    fields->addRow(label(LABEL_OPERATOR), operator_);
    fields->addRow(increment_mode_);
    fields->addRow(label(LABEL_INITIAL), initial_);
    fields->addRow(label(LABEL_INCREMENT), increment_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(ok_cancel());

    // The flag follows the box at once, even when the dialog is then cancelled.
    connect(increment_mode_, &QCheckBox::toggled, this, [this](bool on) {
        app_settings2().increment_mode = on ? 1 : 0;
        enable_edits();
    });
    enable_edits();
    translate();
}

// The increment mode uses the initial time and the increment, the classic one the moves and
// minutes. The operator time stays open in both.
void GameTimeDialog::enable_edits() {
    const bool on = increment_mode_->isChecked();
    initial_->setEnabled(on);
    increment_->setEnabled(on);
    moves_->setEnabled(!on);
    minutes_->setEnabled(!on);
}

// Disabled edits are read as well, so the values of the mode not in use come back unchanged.
GameTimeForm GameTimeDialog::form() const {
    GameTimeForm f;
    f.moves = moves_->text().toStdString();
    f.minutes = minutes_->text().toStdString();
    f.operator_seconds = operator_->text().toStdString();
    f.increment_mode = increment_mode_->isChecked();
    f.initial_seconds = initial_->text().toStdString();
    f.increment_seconds = increment_->text().toStdString();
    return f;
}
