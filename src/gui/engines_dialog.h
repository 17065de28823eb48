#pragma once
// "Engines": the built-in engine first, then the engines of other programs
// from "engines.ini". Add one by its program (Browse... opens a file
// dialog) and arguments; see the `id` (name, version, author) of the one
// selected, set its parameters (Parameters...), remove it; and choose the
// engine for White, for Black and for the analyses.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/engine_choice.h"
#include "app/external_engines.h"
#include "game/engine_probe.h"
#include "gui/translated_dialog.h"

class EngineParamsDialog;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

class EnginesDialog : public TranslatedDialog {
public:
    EnginesDialog(QWidget *parent, std::vector<ExternalEngine> engines, const EngineChoice &choice);

    const std::vector<ExternalEngine> &engines() const { return engines_; }
    EngineChoice choice() const;

    // Seams, set to the real thing: starting an engine to read its id and
    // parameters, the file dialog ("" when cancelled), running the
    // parameters dialog (true when accepted), a message box.
    std::function<EngineProbe(const ExternalEngine &)> probe = probe_engine;
    std::function<std::string()> choose_program;
    std::function<bool(EngineParamsDialog &)> run_params;
    std::function<void(const std::string &)> show_message;

    // What the buttons do.
    void browse();
    void add();
    void remove();
    void edit_params();

    QListWidget *list() const { return list_; }
    QLineEdit *program_edit() const { return program_; }
    QLineEdit *arguments_edit() const { return arguments_; }
    QLabel *name_label() const { return name_; }
    QLabel *version_label() const { return version_; }
    QLabel *author_label() const { return author_; }
    QComboBox *role_list(int control_id) const;  // 1107 White, 1108 Black, 1109 analysis

private:
    QWidget *identity_box();
    QWidget *add_box();
    QWidget *roles_box();
    const EngineProbe &probe_of(const ExternalEngine &engine);
    ExternalEngine *selected();
    void show_selected();
    void refill(const EngineChoice &choice, int row);
    std::string free_name(const std::string &wanted) const;

    std::vector<ExternalEngine> engines_;
    std::map<std::string, EngineProbe> probes_;  // by entry name
    QListWidget *list_;
    QLabel *name_, *version_, *author_;
    QLineEdit *program_, *arguments_;
    QComboBox *roles_[3];
};
