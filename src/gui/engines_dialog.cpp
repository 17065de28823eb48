/*
 * Edits a private copy of the engine list, together with the choice of engine for White, Black and
 * analysis. Row 0 of the list is the built-in engine and row n is engines_[n - 1]. The choice
 * lives only in the three role lists, whose item data holds the engine's name, so it has to be
 * read before refill clears them. Adding and removing both end in refill, which rebuilds every
 * list and shows the selected engine. Answers of probed programs are kept in probes_ by name,
 * which is why free_name makes names unique.
 */
#include "gui/engines_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/builtin_texts.h"
#include "app/dialog_texts.h"
#include "app/languages.h"
#include "game/text_format.h"
#include "gui/engine_params_dialog.h"
#include "hub/hub_client.h"

namespace {

// The position in this array is also the index into roles_ and the order used by choice and
// refill; all of them must agree.
constexpr int ROLE_IDS[3] = {1107, 1108, 1109};  // White, Black, analysis

QString qt(const std::string &text) { return QString::fromStdString(text); }

// Without a slash find_last_of returns npos, and adding 1 wraps to 0, so the whole text is kept;
// "/opt/alpha" gives "alpha".
std::string file_name_of(const std::string &path) { return path.substr(path.find_last_of('/') + 1); }

}  // namespace

EnginesDialog::EnginesDialog(QWidget *parent, std::vector<ExternalEngine> engines, const EngineChoice &choice)
    : TranslatedDialog(parent, DIALOG_ENGINES), engines_(std::move(engines)) {
    // These three are defaults that a caller may replace after construction; they run only when a
    // button needs them.
    choose_program = [this] {
        return QFileDialog::getOpenFileName(this, qt(language_text(TEXT_CHOOSE_ENGINE_PROGRAM))).toStdString();
    };
    run_params = [](EngineParamsDialog &d) { return d.exec() == QDialog::Accepted; };
    show_message = [this](const std::string &text) { QMessageBox::warning(this, windowTitle(), qt(text)); };
    list_ = new QListWidget;
    auto *engines_box = with_id(1101, new QGroupBox);
    auto *engines_layout = new QHBoxLayout(engines_box);
    engines_layout->addWidget(list_);
    auto *buttons = new QVBoxLayout;
    auto *remove_button = with_id(1003, new QPushButton);
    auto *params_button = with_id(1004, new QPushButton);
    buttons->addWidget(params_button);
    buttons->addWidget(remove_button);
    buttons->addStretch();
    engines_layout->addLayout(buttons);
    connect(remove_button, &QPushButton::clicked, this, [this] { remove(); });
    connect(params_button, &QPushButton::clicked, this, [this] { edit_params(); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(engines_box);
    layout->addWidget(identity_box());
    layout->addWidget(add_box());
    layout->addWidget(roles_box());
    layout->addWidget(ok_cancel());
    // Connected and filled only after the boxes are built: show_selected writes to the labels of
    // identity_box, and refill to the lists of roles_box.
    connect(list_, &QListWidget::currentRowChanged, this, [this] { show_selected(); });
    refill(choice, 0);
    translate();
}

QWidget *EnginesDialog::identity_box() {
    auto *box = new QWidget;
    auto *form = new QFormLayout(box);
    name_ = new QLabel;
    version_ = new QLabel;
    author_ = new QLabel;
    form->addRow(label(1102), name_);
    form->addRow(label(1103), version_);
    form->addRow(label(1104), author_);
    return box;
}

QWidget *EnginesDialog::add_box() {
    auto *box = new QWidget;
    auto *form = new QFormLayout(box);
    program_ = new QLineEdit;
    arguments_ = new QLineEdit;
    auto *browse_button = with_id(1001, new QPushButton);
    auto *add_button = with_id(1002, new QPushButton);
    auto *program_row = new QHBoxLayout;
    program_row->addWidget(program_);
    program_row->addWidget(browse_button);
    auto *arguments_row = new QHBoxLayout;
    arguments_row->addWidget(arguments_);
    arguments_row->addWidget(add_button);
    form->addRow(label(1105), program_row);
    form->addRow(label(1106), arguments_row);
    connect(browse_button, &QPushButton::clicked, this, [this] { browse(); });
    connect(add_button, &QPushButton::clicked, this, [this] { add(); });
    return box;
}

QWidget *EnginesDialog::roles_box() {
    auto *box = new QWidget;
    auto *form = new QFormLayout(box);
    for (int i = 0; i < 3; ++i) {
        roles_[i] = new QComboBox;
        form->addRow(label(ROLE_IDS[i]), roles_[i]);
    }
    return box;
}

// Returns null for an id that is not one of the three role lists.
QComboBox *EnginesDialog::role_list(int control_id) const {
    for (int i = 0; i < 3; ++i)
        if (ROLE_IDS[i] == control_id) return roles_[i];
    return nullptr;
}

// The built-in entry carries a null QString as its data, so it comes out as an empty name; the
// shown text plays no part.
EngineChoice EnginesDialog::choice() const {
    auto chosen = [this](int i) { return roles_[i]->currentData().toString().toStdString(); };
    return {chosen(0), chosen(1), chosen(2)};
}

// The list and the three role lists anew, `choice` chosen and `row` selected.
void EnginesDialog::refill(const EngineChoice &choice, int row) {
    const std::string builtin = language_text(TEXT_BUILTIN_ENGINE);
    list_->clear();
    list_->addItem(qt(builtin));
    for (const ExternalEngine &e : engines_) list_->addItem(qt(e.name));
    const std::string *chosen[3] = {&choice.white, &choice.black, &choice.analysis};
    for (int i = 0; i < 3; ++i) {
        roles_[i]->clear();
        roles_[i]->addItem(qt(builtin), QString());
        for (const ExternalEngine &e : engines_) roles_[i]->addItem(qt(e.name), qt(e.name));
        // findData returns -1 for a name that is no longer in the list; the maximum turns this
        // into 0, the built-in engine.
        roles_[i]->setCurrentIndex(std::max(0, roles_[i]->findData(qt(*chosen[i]))));
    }
    list_->setCurrentRow(row);
    // Called directly too, because the list signals only a change of row, and the engine behind
    // the same row may be another one now.
    show_selected();
}

// Null for the built-in engine and for no selection (row -1). The pointer leads into engines_, so
// adding or removing an engine makes it invalid.
ExternalEngine *EnginesDialog::selected() {
    const int row = list_->currentRow();
    return row >= 1 && row <= static_cast<int>(engines_.size()) ? &engines_[row - 1] : nullptr;
}

// Asks a program once per name and then answers from probes_. A failed probe is kept as well, so
// selecting that engine again shows the same error without another attempt.
const EngineProbe &EnginesDialog::probe_of(const ExternalEngine &engine) {
    auto it = probes_.find(engine.name);
    if (it == probes_.end()) it = probes_.emplace(engine.name, probe(engine)).first;
    return it->second;
}

// The built-in engine shows our own name; another engine is asked.
void EnginesDialog::show_selected() {
    const ExternalEngine *e = selected();
    if (!e) {
        // Without a current row the name is cleared as well, which can happen while refill empties
        // the list.
        name_->setText(list_->currentRow() == 0 ? list_->item(0)->text() : QString());
        version_->clear();
        author_->clear();
        return;
    }
    const EngineProbe &p = probe_of(*e);
    // An engine that could not be probed shows its error in place of its name.
    name_->setText(qt(p.error.empty() ? p.name : p.error));
    version_->setText(qt(p.version));
    author_->setText(qt(p.author));
}

void EnginesDialog::browse() {
    const std::string file = choose_program();
    // An empty result is a cancelled file dialog and keeps what was typed.
    if (!file.empty()) program_->setText(qt(file));
}

// Counts up from 2 until the name is free: with "Alpha" and "Alpha (2)" in the list, a third one
// becomes "Alpha (3)". The name of the choice section counts as taken, so no engine can have it.
std::string EnginesDialog::free_name(const std::string &wanted) const {
    auto taken = [this](const std::string &name) {
        if (name == ENGINE_CHOICE_SECTION) return true;
        for (const ExternalEngine &e : engines_)
            if (e.name == name) return true;
        return false;
    };
    std::string name = wanted;
    for (int n = 2; taken(name); ++n) name = wanted + " (" + std::to_string(n) + ")";
    return name;
}

void EnginesDialog::add() {
    ExternalEngine entry{"", program_->text().trimmed().toStdString(), split_command(arguments_->text().toStdString()), {}};
    if (entry.program.empty()) return;
    // Probed directly and not through probe_of, because the entry has no name yet to serve as a
    // key.
    EngineProbe p = probe(entry);
    if (!p.error.empty()) {
        show_message(format_text(TEXT_ENGINE_NOT_ADDED, p.error.c_str()));
        return;
    }
    // A program that gives no name is listed under its file name.
    entry.name = free_name(p.name.empty() ? file_name_of(entry.program) : p.name);
    // Checked before any member changes, so a refused entry leaves the list as it was and the
    // typed program and arguments in place.
    if (!external_engine_storable(entry)) {
        show_message(format_text(TEXT_ENGINE_NOT_ADDED, entry.name.c_str()));
        return;
    }
    probes_[entry.name] = std::move(p);
    engines_.push_back(entry);
    program_->clear();
    arguments_->clear();
    // choice() is evaluated before refill starts, so the roles survive the rebuild. The size
    // already includes the new engine: as the third one it is selected at row 3.
    refill(choice(), static_cast<int>(engines_.size()));
}

void EnginesDialog::remove() {
    const ExternalEngine *e = selected();
    if (!e) return;
    // Must come before the erase below, since `e` points into engines_. Dropping the answer also
    // means that a later engine of this name is asked anew.
    probes_.erase(e->name);
    // Row 1 is the engine at index 0; selected() has already ruled out row 0.
    engines_.erase(engines_.begin() + (list_->currentRow() - 1));
    refill(engine_choice_within(choice(), engines_), 0);
}

void EnginesDialog::edit_params() {
    ExternalEngine *e = selected();
    if (!e) return;
    const EngineProbe &p = probe_of(*e);
    if (!p.error.empty()) {
        show_message(p.error);
        return;
    }
    // The announced parameters are the base in both directions: the stored values are laid over
    // them for the dialog, and its result is set against them to find what to store. A cancelled
    // dialog leaves e->params alone.
    EngineParamsDialog dialog(this, params_with_values(p.params, e->params));
    if (run_params(dialog)) e->params = changed_params(p.params, dialog.values());
}
