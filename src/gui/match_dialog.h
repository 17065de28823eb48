#pragma once
// "Start DamExchange match": start positions, repeat count, time control and
// whether to resume the match of the statistics file.

#include "game/match_form.h"
#include "gui/translated_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class MatchDialog : public TranslatedDialog {
public:
    // `incremental_offered`: the incremental time control may be chosen;
    // `games_in_stats`: the games counted by the statistics file.
    MatchDialog(QWidget *parent, const MatchSetup &setup, bool incremental_offered, int games_in_stats);
    MatchForm form() const;
    bool resume() const;
    QComboBox *source_list() const { return source_; }
    QLineEdit *file_edit() const { return file_; }
    QLineEdit *repeat_edit() const { return repeat_; }
    QCheckBox *incremental_box() const { return incremental_; }
    QLineEdit *first_time_edit() const { return first_time_; }
    QLineEdit *second_time_edit() const { return second_time_; }
    QCheckBox *resume_box() const { return resume_; }

private:
    void show_time_mode(bool incremental);
    void update_resume();
    void browse();
    MatchSetup setup_;
    bool incremental_offered_;
    int games_in_stats_;
    QComboBox *source_;
    QLineEdit *file_, *repeat_, *first_time_, *second_time_;
    QCheckBox *incremental_, *resume_;
    QLabel *minutes_label_, *moves_label_, *initial_label_, *increment_label_;
};
