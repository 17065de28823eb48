/*
 * Builds a form from a list of engine parameters and reads the edited fields back into such a
 * list. params_, fields_ and shown_ are filled together in the constructor and share one index.
 * field_of chooses a widget by the parameter's type and value_of casts it back by that same type,
 * so the two switches must be changed together.
 */
#include "gui/engine_params_dialog.h"

#include <algorithm>
#include <climits>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/dialog_texts.h"

namespace {

// Clamps before the cast, since converting a double outside the range of int is undefined: 1e12
// becomes INT_MAX, and 2.7 becomes 2.
int int_limit(double v) { return static_cast<int>(std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX))); }

QWidget *int_field(const HubParam &p) {
    auto *box = new QSpinBox;
    if (p.min == 0 && p.max == 0) box->setRange(INT_MIN, INT_MAX);  // no limits given
    else box->setRange(int_limit(p.min), int_limit(p.max));
    // Set after the range, because a spin box forces its value into the limits it has: under Qt's
    // default of 0 to 99, a value of 500 would become 99. Text that is no whole number reads as 0.
    box->setValue(QString::fromStdString(p.value).toInt());
    return box;
}

QWidget *real_field(const HubParam &p) {
    auto *box = new QDoubleSpinBox;
    // The decimals come first, as limits and value are rounded to them.
    box->setDecimals(3);
    box->setRange(p.min, p.max);
    box->setValue(QString::fromStdString(p.value).toDouble());
    return box;
}

QWidget *enum_field(const HubParam &p) {
    auto *list = new QComboBox;
    for (const std::string &v : p.values) list->addItem(QString::fromStdString(v));
    // A value that is not in the list leaves the first entry selected.
    list->setCurrentText(QString::fromStdString(p.value));
    return list;
}

QWidget *field_of(const HubParam &p) {
    switch (p.type) {
    case HubParamType::BOOL: {
        auto *box = new QCheckBox;
        box->setChecked(p.value == "true");
        return box;
    }
    case HubParamType::INT: return int_field(p);
    case HubParamType::REAL: return real_field(p);
    case HubParamType::ENUM: return enum_field(p);
    case HubParamType::STRING: break;
    }
    return new QLineEdit(QString::fromStdString(p.value));
}

// The casts are unchecked: `w` must be the widget field_of made for a parameter of this type.
std::string value_of(const HubParam &p, const QWidget *w) {
    switch (p.type) {
    case HubParamType::BOOL: return static_cast<const QCheckBox *>(w)->isChecked() ? "true" : "false";
    case HubParamType::INT: return std::to_string(static_cast<const QSpinBox *>(w)->value());
    case HubParamType::REAL: return QString::number(static_cast<const QDoubleSpinBox *>(w)->value()).toStdString();
    case HubParamType::ENUM: return static_cast<const QComboBox *>(w)->currentText().toStdString();
    case HubParamType::STRING: break;
    }
    return static_cast<const QLineEdit *>(w)->text().toStdString();
}

}  // namespace

EngineParamsDialog::EngineParamsDialog(QWidget *parent, std::vector<HubParam> params)
    : TranslatedDialog(parent, DIALOG_ENGINE_PARAMS), params_(std::move(params)) {
    auto *form = new QWidget;
    auto *fields = new QFormLayout(form);
    for (const HubParam &p : params_) {
        fields_.push_back(field_of(p));
        // Kept as value_of reads it, not as p.value, so that later comparisons are like with like:
        // 0.12345 is shown, and noted, as 0.123.
        shown_.push_back(value_of(p, fields_.back()));
        fields->addRow(new QLabel(QString::fromStdString(p.name)), fields_.back());
    }
    auto *scroll = new QScrollArea;
    scroll->setWidget(form);
    scroll->setWidgetResizable(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    layout->addWidget(ok_cancel());
    translate();
}

std::vector<HubParam> EngineParamsDialog::values() const {
    std::vector<HubParam> out = params_;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::string value = value_of(out[i], fields_[i]);
        // With 0.12345 shown as 0.123, an untouched field still reads 0.123, and the parameter
        // keeps 0.12345.
        if (value == shown_[i]) continue;
        std::string why;
        set_hub_param(out[i], value, why);
    }
    return out;
}

// A linear search by exact name; the first match wins.
QWidget *EngineParamsDialog::field(const std::string &name) const {
    for (std::size_t i = 0; i < params_.size(); ++i)
        if (params_[i].name == name) return fields_[i];
    return nullptr;
}
