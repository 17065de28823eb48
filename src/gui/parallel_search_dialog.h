#pragma once
// "Parallel Search Control": the processors found and the number of search
// threads (16 down to 1).

#include "gui/translated_dialog.h"

class QComboBox;
class QLineEdit;

class ParallelSearchDialog : public TranslatedDialog {
public:
    ParallelSearchDialog(QWidget *parent, int processors, int threads);
    int threads() const;
    QComboBox *threads_list() const { return threads_; }
    QLineEdit *processors_edit() const { return processors_; }

private:
    QLineEdit *processors_;
    QComboBox *threads_;
};
