/*
 * Shows the hash table and database options as controls and gives them back. The constructor fills
 * the controls from a DatabaseForm made from the settings, and form() reads them into a new one;
 * applying it is left to the caller. The directory buttons are an exception, as they store the
 * typed directory in the settings at once. Messages, the folder browser and verification go
 * through function members that may be empty, so they are tested before a call.
 */
#include "gui/database_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/dialog_texts.h"
#include "app/languages.h"
#include "app/settings_store.h"

namespace {

constexpr int CHECK_WLD = 1008, BUTTON_VERIFY = 1019, BUTTON_WLD_CHECK = 1013, BUTTON_WLD_BROWSE = 1017;
constexpr int CHECK_AUX = 1012, BUTTON_AUX_CHECK = 1015, BUTTON_AUX_BROWSE = 1018;
constexpr int LABEL_HASH = 1101, GROUP_WLD = 1102, LABEL_WLD_DIRECTORY = 1103, LABEL_CACHE = 1104;
constexpr int LABEL_PIECES = 1105, LABEL_INIT = 1106, GROUP_AUX = 1107, LABEL_AUX_DIRECTORY = 1108;
constexpr int TEXT_NO_LIMIT = 168, TEXT_BEFORE_SEARCH = 169, TEXT_IN_PARALLEL = 170;
constexpr int TEXT_WLD_CHECK_CAPTION = 173, TEXT_CHOOSE_DIRECTORY = 174, TEXT_AUX_CHECK_CAPTION = 178;
constexpr int DIRECTORY_MAX = TEXT_PATH_SIZE - 1;
constexpr int VERIFY_REFRESH_MS = 200;

QString text_of(int id) { return QString::fromStdString(language_text(id)); }

QLineEdit *directory_edit(const std::string &text) {
    auto *e = new QLineEdit(QString::fromStdString(text));
    e->setMaxLength(DIRECTORY_MAX);
    e->setMinimumWidth(260);
    return e;
}

}  // namespace

DatabaseDialog::DatabaseDialog(QWidget *parent, const Settings &s) : TranslatedDialog(parent, DIALOG_DATABASE) {
    const DatabaseForm f = database_form(s);
    hash_ = new QComboBox;
    // The form carries row numbers, not megabytes, so the rows must stay in the order of
    // hash_size_rows().
    for (int mb : hash_size_rows()) hash_->addItem(QString::number(mb));
    hash_->setCurrentIndex(f.hash_row);
    max_pieces_ = new QComboBox;
    for (int pieces : max_pieces_rows())
        max_pieces_->addItem(pieces < 0 ? text_of(TEXT_NO_LIMIT) : QString::number(pieces));
    max_pieces_->setCurrentIndex(f.max_pieces_row);
    init_ = new QComboBox;
    // Row 0 is before the search and row 1 in parallel; form() tests for row 1, so the order
    // matters.
    init_->addItem(text_of(TEXT_BEFORE_SEARCH));
    init_->addItem(text_of(TEXT_IN_PARALLEL));
    init_->setCurrentIndex(f.parallel_init ? 1 : 0);
    wld_enable_ = with_id(CHECK_WLD, new QCheckBox(this));
    wld_enable_->setChecked(f.wld_enable);
    aux_enable_ = with_id(CHECK_AUX, new QCheckBox(this));
    aux_enable_->setChecked(f.aux_enable);
    wld_directory_ = directory_edit(f.wld_directory);
    aux_directory_ = directory_edit(f.aux_directory);
    cache_ = new QLineEdit(QString::fromStdString(f.cache_mb));
    cache_->setMaximumWidth(90);
    verify_ = with_id(BUTTON_VERIFY, new QPushButton(this));
    // Makes a button with its control id; with this as the context object, the connection ends
    // with the dialog.
    auto button = [this](int id, std::function<void()> action) {
        auto *b = with_id(id, new QPushButton(this));
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };

    auto *wld = with_id(GROUP_WLD, new QGroupBox(this));
    auto *wld_grid = new QGridLayout(wld);
    wld_grid->addWidget(wld_enable_, 0, 0);
    wld_grid->addWidget(verify_, 0, 2);
    wld_grid->addWidget(label(LABEL_WLD_DIRECTORY), 1, 0);
    wld_grid->addWidget(wld_directory_, 1, 1, 1, 2);
    wld_grid->addWidget(button(BUTTON_WLD_CHECK, [this] { check_directory(true); }), 2, 1);
    wld_grid->addWidget(button(BUTTON_WLD_BROWSE, [this] { browse(true); }), 2, 2);
    wld_grid->addWidget(label(LABEL_CACHE), 3, 0);
    wld_grid->addWidget(cache_, 3, 1);
    wld_grid->addWidget(label(LABEL_PIECES), 4, 0);
    wld_grid->addWidget(max_pieces_, 4, 1);
    wld_grid->addWidget(label(LABEL_INIT), 5, 0);
    wld_grid->addWidget(init_, 5, 1, 1, 2);

    auto *aux = with_id(GROUP_AUX, new QGroupBox(this));
    auto *aux_grid = new QGridLayout(aux);
    aux_grid->addWidget(aux_enable_, 0, 0);
    aux_grid->addWidget(label(LABEL_AUX_DIRECTORY), 1, 0);
    aux_grid->addWidget(aux_directory_, 1, 1, 1, 2);
    aux_grid->addWidget(button(BUTTON_AUX_CHECK, [this] { check_directory(false); }), 2, 1);
    aux_grid->addWidget(button(BUTTON_AUX_BROWSE, [this] { browse(false); }), 2, 2);

    auto *hash_row = new QFormLayout;
    hash_row->addRow(label(LABEL_HASH), hash_);
    // The lists and edit fields were made without a parent; they get one when the layouts that
    // hold them are installed in the dialog and its groups.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(hash_row);
    layout->addWidget(wld);
    layout->addWidget(aux);
    layout->addWidget(ok_cancel());

    connect(verify_, &QPushButton::clicked, this, [this] {
        if (verify_files) verify_files();
    });
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { refresh_verify_button(); });
    // Nothing signals a change in verify_possible(), so it is asked again every 200 ms; the timer
    // is a child of the dialog and goes with it.
    timer->start(VERIFY_REFRESH_MS);
    verify_->setEnabled(false);
    // verify_possible is still empty during construction, so the button starts disabled; this asks
    // as soon as the event loop runs, without waiting for the first 200 ms.
    QTimer::singleShot(0, this, [this] { refresh_verify_button(); });
    translate();
}

void DatabaseDialog::refresh_verify_button() { verify_->setEnabled(verify_possible && verify_possible()); }

void DatabaseDialog::click_control(int id) {
    // A control that is not a push button casts to null and is passed over; a disabled button
    // ignores click() too.
    if (auto *b = qobject_cast<QPushButton *>(control(id))) b->click();
}

void DatabaseDialog::check_directory(bool wld) {
    const std::string directory = (wld ? wld_directory_ : aux_directory_)->text().toStdString();
    // The typed directory goes into the settings before the check, and nothing here takes it back
    // if the dialog is cancelled.
    set_text_field(wld ? app_settings().wld_directory : app_settings().aux_directory, directory);
    const std::string text = wld ? wld_directory_check(directory) : aux_directory_check(directory);
    if (show_message) show_message(text, language_text(wld ? TEXT_WLD_CHECK_CAPTION : TEXT_AUX_CHECK_CAPTION));
}

void DatabaseDialog::browse(bool wld) {
    QLineEdit *edit = wld ? wld_directory_ : aux_directory_;
    const std::string directory = edit->text().toStdString();
    // As in check_directory(), the typed text is stored first; the folder chosen below goes only
    // into the edit field.
    set_text_field(wld ? app_settings().wld_directory : app_settings().aux_directory, directory);
    const std::string title = language_text(TEXT_CHOOSE_DIRECTORY);
    std::string chosen;
    if (choose_folder) {
        chosen = choose_folder(title, directory);
    } else {
        chosen = QFileDialog::getExistingDirectory(this, QString::fromStdString(title), QString::fromStdString(directory))
                     .toStdString();
    }
    // Cancelling gives an empty string, which leaves the old directory standing.
    if (!chosen.empty()) edit->setText(QString::fromStdString(chosen));
}

DatabaseForm DatabaseDialog::form() const {
    DatabaseForm f;
    f.hash_row = hash_->currentIndex();
    f.wld_enable = wld_enable_->isChecked();
    f.wld_directory = wld_directory_->text().toStdString();
    // Passed on as typed; the cache size is not turned into a number here.
    f.cache_mb = cache_->text().toStdString();
    f.max_pieces_row = max_pieces_->currentIndex();
    f.parallel_init = init_->currentIndex() == 1;
    f.aux_enable = aux_enable_->isChecked();
    f.aux_directory = aux_directory_->text().toStdString();
    return f;
}
