/*
 * Shows a game's header in edits and a result list, and reads them back as a new GameInfo. The one
 * passed in is not changed: the caller takes entered() after the dialog was accepted, while it
 * still exists.
 */
#include "gui/game_info_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/dialog_texts.h"
#include "app/languages.h"
#include "game/game_info_form.h"

namespace {

constexpr int LABEL_EVENT = 1101, LABEL_DATE = 1102, LABEL_WHITE = 1103, LABEL_BLACK = 1104, LABEL_RESULT = 1105;

QLineEdit *edit(const std::string &text) {
    auto *e = new QLineEdit(QString::fromStdString(text));
    // Limits typing and also cuts a longer text that is already in the edit.
    e->setMaxLength(static_cast<int>(GAME_INFO_TEXT_MAX));
    e->setMinimumWidth(240);
    return e;
}

}  // namespace

GameInfoDialog::GameInfoDialog(QWidget *parent, const GameInfo &info) : TranslatedDialog(parent, DIALOG_GAME_INFO) {
    const GameInfo shown = game_info_for_dialog(info);
    event_ = edit(shown.event);
    date_ = edit(shown.date);
    white_ = edit(shown.white_name);
    black_ = edit(shown.black_name);
    result_ = new QComboBox;
    // Rows are added in the order of result_of_row, so the index in the list is the row that
    // row_of_result and result_of_row convert.
    for (int row = 0; row < RESULT_ROWS; ++row)
        result_->addItem(QString::fromStdString(language_text(result_text_id(result_of_row(row)))));
    result_->setCurrentIndex(row_of_result(shown.result));
    auto *fields = new QFormLayout;
    fields->addRow(label(LABEL_EVENT), event_);
    fields->addRow(label(LABEL_DATE), date_);
    fields->addRow(label(LABEL_WHITE), white_);
    fields->addRow(label(LABEL_BLACK), black_);
    fields->addRow(label(LABEL_RESULT), result_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(ok_cancel());
    translate();
}

// Fields that the dialog does not show keep the defaults of a new GameInfo.
GameInfo GameInfoDialog::entered() const {
    GameInfo info;
    info.event = event_->text().toStdString();
    info.date = date_->text().toStdString();
    info.white_name = white_->text().toStdString();
    info.black_name = black_->text().toStdString();
    info.result = result_of_row(result_->currentIndex());
    return info;
}
