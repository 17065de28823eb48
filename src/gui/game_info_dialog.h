/*
 * Edits the header of a game: a GameInfo goes in through the constructor, and entered() gives back
 * what the fields hold at that moment.
 */
#pragma once
// "Game Information": the PDN header of the game (event, date, players,
// result).

#include "game/game_info.h"
#include "gui/translated_dialog.h"

class QComboBox;
class QLineEdit;

class GameInfoDialog : public TranslatedDialog {
public:
    GameInfoDialog(QWidget *parent, const GameInfo &info);
    GameInfo entered() const;
    QLineEdit *event_edit() const { return event_; }
    QLineEdit *date_edit() const { return date_; }
    QLineEdit *white_edit() const { return white_; }
    QLineEdit *black_edit() const { return black_; }
    QComboBox *result_list() const { return result_; }

private:
    // Qt deletes these with the dialog, their ancestor.
    QLineEdit *event_, *date_, *white_, *black_;
    QComboBox *result_;
};
