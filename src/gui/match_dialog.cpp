/*
 * Lets the user edit a match setup and hands the result back as a MatchForm, mostly as raw text.
 * The constructor fills the fields from the setup, connects the signals and then runs the two
 * update methods once to bring the controls into a consistent state. From then on the incremental
 * box decides which times and labels show, and the source and repeat fields decide whether
 * resuming is possible. The setup is copied, so the caller's stays unchanged.
 */
#include "gui/match_dialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_texts.h"
#include "app/languages.h"

namespace {

constexpr int CHECK_INCREMENTAL = 1003, CHECK_RESUME = 1004, BUTTON_BROWSE = 1008;
constexpr int LABEL_MINUTES = 1101, LABEL_MOVES = 1102, LABEL_INITIAL = 1103, LABEL_INCREMENT = 1104;
constexpr int LABEL_REPEAT = 1105, LABEL_FILE = 1106, LABEL_SOURCE = 1109;
// The order sets the list index, which passes unchanged into and out of MatchForm::source.
constexpr int SOURCE_TEXTS[] = {179, 180, 249};  // 2-move, 3-move ballots, a PDN file

// A width of 0 leaves the field without a maximum width, as for the file name.
QLineEdit *edit(const std::string &text, int width) {
    auto *e = new QLineEdit(QString::fromStdString(text));
    if (width > 0) e->setMaximumWidth(width);
    return e;
}

}  // namespace

MatchDialog::MatchDialog(QWidget *parent, const MatchSetup &setup, bool incremental_offered, int games_in_stats)
    : TranslatedDialog(parent, DIALOG_MATCH),
      setup_(setup),
      incremental_offered_(incremental_offered),
      games_in_stats_(games_in_stats) {
    const MatchForm f = match_form(setup);
    source_ = new QComboBox;
    for (int id : SOURCE_TEXTS) source_->addItem(QString::fromStdString(language_text(id)));
    source_->setCurrentIndex(f.source);
    file_ = edit(f.start_file, 0);
    file_->setMaxLength(259);
    file_->setMinimumWidth(240);
    auto *browse_button = with_id(BUTTON_BROWSE, new QPushButton(this));
    connect(browse_button, &QPushButton::clicked, this, [this] { browse(); });
    repeat_ = edit(f.repeat, 70);
    incremental_ = with_id(CHECK_INCREMENTAL, new QCheckBox(this));
    // When the incremental control is not offered, the box is both unchecked and hidden, so the
    // dialog starts with the minutes and moves labels.
    incremental_->setChecked(incremental_offered && f.incremental);
    incremental_->setVisible(incremental_offered);
    first_time_ = edit(f.first_time, 90);
    second_time_ = edit(f.second_time, 90);
    resume_ = with_id(CHECK_RESUME, new QCheckBox(this));
    minutes_label_ = label(LABEL_MINUTES);
    moves_label_ = label(LABEL_MOVES);
    initial_label_ = label(LABEL_INITIAL);
    increment_label_ = label(LABEL_INCREMENT);

    auto *file_row = new QHBoxLayout;
    file_row->addWidget(file_);
    file_row->addWidget(browse_button);
    // Each time field has a label for either time control; one of them shows.
    auto *first_label = new QWidget;
    auto *first_labels = new QHBoxLayout(first_label);
    first_labels->setContentsMargins(0, 0, 0, 0);
    first_labels->addWidget(minutes_label_);
    first_labels->addWidget(initial_label_);
    auto *second_label = new QWidget;
    auto *second_labels = new QHBoxLayout(second_label);
    second_labels->setContentsMargins(0, 0, 0, 0);
    second_labels->addWidget(moves_label_);
    second_labels->addWidget(increment_label_);
    auto *fields = new QFormLayout;
    fields->addRow(label(LABEL_SOURCE), source_);
    fields->addRow(label(LABEL_FILE), file_row);
    fields->addRow(label(LABEL_REPEAT), repeat_);
    fields->addRow(incremental_);
    fields->addRow(first_label, first_time_);
    fields->addRow(second_label, second_time_);
    fields->addRow(resume_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(ok_cancel());

    // Connected after the fields have their first values, so filling them does not set off the
    // handlers. The direct calls below do that work once instead.
    connect(incremental_, &QCheckBox::toggled, this, [this](bool on) { show_time_mode(on); });
    connect(source_, &QComboBox::currentIndexChanged, this, [this] { update_resume(); });
    connect(repeat_, &QLineEdit::textChanged, this, [this] { update_resume(); });
    show_time_mode(incremental_->isChecked());
    update_resume();
    // Comes last, when the controls and labels with ids have been created.
    translate();
}

// Fetches the times for the chosen control from the stored setup, so switching replaces whatever
// was typed in the two fields. The fields are shared; just their contents and labels change.
void MatchDialog::show_time_mode(bool incremental) {
    MatchForm f;
    show_match_times(f, setup_, incremental);
    first_time_->setText(QString::fromStdString(f.first_time));
    second_time_->setText(QString::fromStdString(f.second_time));
    minutes_label_->setVisible(!incremental);
    moves_label_->setVisible(!incremental);
    initial_label_->setVisible(incremental);
    increment_label_->setVisible(incremental);
}

void MatchDialog::update_resume() {
    // toInt gives 0 for empty or non-numeric text, so "", "abc" and "-3" count as 1, while "5"
    // stays 5.
    const int repeat = std::max(1, repeat_->text().toInt());
    const bool enabled = resume_enabled(source_->currentIndex(), repeat, games_in_stats_);
    resume_->setEnabled(enabled);
    // Clearing the mark keeps an old choice from coming back when the box is enabled again later.
    if (!enabled) resume_->setChecked(false);
}

void MatchDialog::browse() {
    // The dialog starts from the file now in the field. Cancelling returns an empty name, which
    // leaves the field as it was.
    const QString file = QFileDialog::getOpenFileName(this, QString(), file_->text(),
                                                      "PDN Files (*.pdn);;All Files (*.*)");
    if (!file.isEmpty()) file_->setText(file);
}

// Repeat count and times are passed on as typed; the minimum of 1 used for the resume box is not
// applied here.
MatchForm MatchDialog::form() const {
    MatchForm f;
    f.source = source_->currentIndex();
    f.start_file = file_->text().toStdString();
    f.repeat = repeat_->text().toStdString();
    f.incremental = incremental_offered_ && incremental_->isChecked();
    f.first_time = first_time_->text().toStdString();
    f.second_time = second_time_->text().toStdString();
    f.resume = resume();
    return f;
}

bool MatchDialog::resume() const { return resume_->isEnabled() && resume_->isChecked(); }
