#pragma once
// A dialog whose title and control texts come from the dialog text table and
// are translated into the current language when it opens. Controls that
// carry a text are registered under their control ids.

#include <map>
#include <string>

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QWidget;

class TranslatedDialog : public QDialog {
public:
    TranslatedDialog(QWidget *parent, int resource);

    int resource() const { return resource_; }
    // The widget registered under a control id; null when there is none.
    QWidget *control(int id) const;
    // Sets the English texts of every registered control, then the current
    // language's texts. Each dialog calls it at the end of its construction.
    void translate();

protected:
    // A label with the English text of `id`.
    QLabel *label(int id);
    // Registers a widget (button, check box, group box, label) under `id`.
    template <class W>
    W *with_id(int id, W *widget) {
        register_control(id, widget);
        return widget;
    }
    // OK and Cancel (control ids 1 and 2) wired to accept and reject.
    QDialogButtonBox *ok_cancel();

private:
    void register_control(int id, QWidget *widget);
    void set_control_text(int id, const std::string &text);
    int resource_;
    std::map<int, QWidget *> controls_;
};
