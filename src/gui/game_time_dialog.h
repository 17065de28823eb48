#pragma once
// "Game Time": the classic time control (moves in minutes, operator time)
// or the increment mode (initial time and increment).

#include "game/game_time_form.h"
#include "gui/translated_dialog.h"

class QCheckBox;
class QLineEdit;

class GameTimeDialog : public TranslatedDialog {
public:
    explicit GameTimeDialog(QWidget *parent);
    GameTimeForm form() const;
    QLineEdit *moves_edit() const { return moves_; }
    QLineEdit *minutes_edit() const { return minutes_; }
    QLineEdit *operator_edit() const { return operator_; }
    QLineEdit *initial_edit() const { return initial_; }
    QLineEdit *increment_edit() const { return increment_; }
    QCheckBox *increment_box() const { return increment_mode_; }

private:
    void enable_edits();
    QLineEdit *moves_, *minutes_, *operator_, *initial_, *increment_;
    QCheckBox *increment_mode_;
};
