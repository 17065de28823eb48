#pragma once
// "Engine Parameters": one field per parameter an engine of another program
// announced in its `param` lines: a check box for a bool, a spin box within
// the limits for an int or a real, a list for an enum, a line for a string.

#include <string>
#include <vector>

#include "gui/translated_dialog.h"
#include "hub/hub_param.h"

class EngineParamsDialog : public TranslatedDialog {
public:
    EngineParamsDialog(QWidget *parent, std::vector<HubParam> params);
    // The parameters with the values of the fields.
    std::vector<HubParam> values() const;
    // The field of a parameter; null when there is none.
    QWidget *field(const std::string &name) const;

private:
    std::vector<HubParam> params_;
    std::vector<QWidget *> fields_;  // one per parameter, in their order
    // What each field showed at first: a field left as it was keeps the
    // parameter's value, which the field may not hold exactly (a rounded
    // real, an int without limits, an enum value outside its list).
    std::vector<std::string> shown_;
};
