#include "gui/verify_dialog.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_texts.h"

// The thread reaches the dialog only through queued calls. The destructor
// stops and joins the thread before the dialog goes, and calls still queued
// then are dropped with it.
VerifyDialog::VerifyDialog(QWidget *parent, Check check) : TranslatedDialog(parent, DIALOG_VERIFY) {
    text_ = new QPlainTextEdit;
    text_->setReadOnly(true);
    text_->setMinimumSize(420, 240);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(ok_cancel());
    translate();
    ok_button()->setEnabled(false);
    if (!check) {
        checking_done();
        return;
    }
    abort_.store(0);
    worker_ = std::thread([this, check = std::move(check)] {
        check(
            [this](const std::string &piece) {
                QMetaObject::invokeMethod(this, [this, piece] { append(piece); }, Qt::QueuedConnection);
            },
            abort_);
        QMetaObject::invokeMethod(this, [this] { checking_done(); }, Qt::QueuedConnection);
    });
}

VerifyDialog::~VerifyDialog() {
    abort_.store(1);
    if (worker_.joinable()) worker_.join();
}

QPushButton *VerifyDialog::ok_button() const { return static_cast<QPushButton *>(control(CONTROL_OK)); }
QPushButton *VerifyDialog::cancel_button() const { return static_cast<QPushButton *>(control(CONTROL_CANCEL)); }

void VerifyDialog::reject() {
    abort_.store(1);  // Cancel and the close box stop the check and close at once
    TranslatedDialog::reject();
}

void VerifyDialog::append(const std::string &piece) {
    QString text = QString::fromStdString(piece);
    text.remove('\r');
    text_->moveCursor(QTextCursor::End);
    text_->insertPlainText(text);
    text_->ensureCursorVisible();
}

void VerifyDialog::checking_done() {
    finished_ = true;
    ok_button()->setEnabled(true);
    cancel_button()->setEnabled(false);
}
