#pragma once
// "Verify WLD Database Files": the check of the database files runs on a
// thread of its own and writes its lines into the dialog; Cancel stops it.

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "gui/translated_dialog.h"

class QPlainTextEdit;
class QPushButton;

class VerifyDialog : public TranslatedDialog {
public:
    // `check` runs on the dialog's thread with a report function and the
    // abort word; an empty function means no database is ready.
    using Check = std::function<void(const std::function<void(const std::string &)> &report, std::atomic<int> &abort)>;
    VerifyDialog(QWidget *parent, Check check);
    ~VerifyDialog() override;

    QPlainTextEdit *text() const { return text_; }
    QPushButton *ok_button() const;
    QPushButton *cancel_button() const;
    bool finished() const { return finished_; }
    void reject() override;

private:
    void append(const std::string &piece);
    void checking_done();
    QPlainTextEdit *text_;
    std::atomic<int> abort_{0};
    std::thread worker_;
    bool finished_ = false;
};
