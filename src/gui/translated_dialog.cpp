/*
 * Fills a dialog's title and controls in two passes that both end in set_control_text. translate()
 * first writes the texts of the dialog text table, then hands translate_dialog an adapter through
 * which the current language's texts go over them. The map from control id to widget links the
 * two, so a control has to be registered before translate() runs to get a text.
 */
#include "gui/translated_dialog.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "app/dialog_texts.h"
#include "app/translate.h"

namespace {

// Lets translate_dialog write into the dialog without knowing Qt. It holds a reference to the
// dialog, so it must not outlive it; translate() keeps it on its stack.
class QtDialogTexts : public DialogTexts {
public:
    QtDialogTexts(QDialog &dialog, std::function<void(int, const std::string &)> set_control)
        : dialog_(dialog), set_control_(std::move(set_control)) {}
    void set_title(const std::string &text) override { dialog_.setWindowTitle(QString::fromStdString(text)); }
    void set_control_text(int control_id, const std::string &text) override { set_control_(control_id, text); }

private:
    QDialog &dialog_;
    std::function<void(int, const std::string &)> set_control_;
};

}  // namespace

TranslatedDialog::TranslatedDialog(QWidget *parent, int resource) : QDialog(parent), resource_(resource) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

QWidget *TranslatedDialog::control(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

void TranslatedDialog::translate() {
    setWindowTitle(dialog_caption(resource_));
    for (const auto &[id, widget] : controls_) set_control_text(id, dialog_control_text(resource_, id));
    QtDialogTexts texts(*this, [this](int id, const std::string &text) { set_control_text(id, text); });
    translate_dialog(texts, resource_);
}

QLabel *TranslatedDialog::label(int id) { return with_id(id, new QLabel(this)); }

QDialogButtonBox *TranslatedDialog::ok_cancel() {
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    register_control(CONTROL_OK, box->button(QDialogButtonBox::Ok));
    register_control(CONTROL_CANCEL, box->button(QDialogButtonBox::Cancel));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    return box;
}

// A second widget under the same id replaces the first, which then gets no more texts.
void TranslatedDialog::register_control(int id, QWidget *widget) { controls_[id] = widget; }

// An unregistered id gives a null widget, which fails all three casts, so its text is dropped.
// Push buttons and check boxes both pass as QAbstractButton.
void TranslatedDialog::set_control_text(int id, const std::string &text) {
    QWidget *w = control(id);
    const QString t = QString::fromStdString(text);
    if (auto *label = qobject_cast<QLabel *>(w)) label->setText(t);
    else if (auto *button = qobject_cast<QAbstractButton *>(w)) button->setText(t);
    else if (auto *group = qobject_cast<QGroupBox *>(w)) group->setTitle(t);
}
