#pragma once
// "Make Connection": the host of the DamExchange peer to connect to.

#include <string>

#include "gui/translated_dialog.h"

class QLineEdit;

inline constexpr int DXP_HOST_MAX = 50;

class ConnectionDialog : public TranslatedDialog {
public:
    ConnectionDialog(QWidget *parent, const std::string &host);
    std::string host() const;
    QLineEdit *host_edit() const { return host_; }

private:
    QLineEdit *host_;
};
