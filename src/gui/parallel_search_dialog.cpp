/*
 * Shows the processor count as read-only text beside a list of thread counts, and reads the chosen
 * count back on request.
 */
#include "gui/parallel_search_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/dialog_texts.h"

namespace {

constexpr int MOST_THREADS = 16;
constexpr int LABEL_PROCESSORS = 1101, LABEL_THREADS = 1102;

}  // namespace

ParallelSearchDialog::ParallelSearchDialog(QWidget *parent, int processors, int threads)
    : TranslatedDialog(parent, DIALOG_PARALLEL_SEARCH) {
    processors_ = new QLineEdit(QString::number(processors));
    processors_->setReadOnly(true);
    processors_->setMaximumWidth(60);
    threads_ = new QComboBox;
    // Each row carries its number as data, so reading the choice does not depend on the order: row
    // 0 holds 16, row 15 holds 1.
    for (int n = MOST_THREADS; n >= 1; --n) threads_->addItem(QString::number(n), n);
    // A count outside 1 to 16 gives index -1, which selects no row.
    threads_->setCurrentIndex(threads_->findData(threads));
    auto *fields = new QFormLayout;
    fields->addRow(label(LABEL_PROCESSORS), processors_);
    fields->addRow(label(LABEL_THREADS), threads_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(ok_cancel());
    translate();
}

int ParallelSearchDialog::threads() const {
    // With no row selected the data is invalid and toInt() gives 0, which becomes 1 below.
    const int n = threads_->currentData().toInt();
    return n >= 1 ? n : 1;
}
