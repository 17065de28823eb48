/*
 * Asks for a host in a single edit field and gives it back without surrounding blanks; whether it
 * is empty or can be reached is not checked here.
 */
#include "gui/connection_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/dialog_texts.h"

namespace {

constexpr int LABEL_HOST = 1101;

}  // namespace

ConnectionDialog::ConnectionDialog(QWidget *parent, const std::string &host)
    : TranslatedDialog(parent, DIALOG_CONNECTION) {
    host_ = new QLineEdit(QString::fromStdString(host));
    // Also cuts a longer host passed in to 50 characters.
    host_->setMaxLength(DXP_HOST_MAX);
    host_->setMinimumWidth(260);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label(LABEL_HOST));
    layout->addWidget(host_);
    layout->addWidget(ok_cancel());
    translate();
}

std::string ConnectionDialog::host() const { return host_->text().trimmed().toStdString(); }
