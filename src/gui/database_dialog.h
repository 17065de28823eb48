#pragma once
// "Endgame db and Hashtable Options": the hash table size, the win/loss/draw
// database (directory, cache, piece limit, start-up) and the auxiliary
// database, with "Check Dir.", "Browse..." and "Verify Files".

#include <functional>
#include <string>

#include "game/database_form.h"
#include "gui/translated_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class DatabaseDialog : public TranslatedDialog {
public:
    DatabaseDialog(QWidget *parent, const Settings &s);
    DatabaseForm form() const;

    // Shows a message box (text, caption).
    std::function<void(const std::string &, const std::string &)> show_message;
    // The folder browser: title and starting folder; "" when cancelled.
    std::function<std::string(const std::string &, const std::string &)> choose_folder;
    // Whether the files may be verified now (database ready, no search).
    std::function<bool()> verify_possible;
    // Opens the verification dialog.
    std::function<void()> verify_files;

    QComboBox *hash_list() const { return hash_; }
    QCheckBox *wld_box() const { return wld_enable_; }
    QLineEdit *wld_edit() const { return wld_directory_; }
    QLineEdit *cache_edit() const { return cache_; }
    QComboBox *pieces_list() const { return max_pieces_; }
    QComboBox *init_list() const { return init_; }
    QCheckBox *aux_box() const { return aux_enable_; }
    QLineEdit *aux_edit() const { return aux_directory_; }
    QPushButton *verify_button() const { return verify_; }
    void click_control(int id);  // a button by its control id
    void refresh_verify_button();

private:
    void check_directory(bool wld);
    void browse(bool wld);
    QComboBox *hash_, *max_pieces_, *init_;
    QCheckBox *wld_enable_, *aux_enable_;
    QLineEdit *wld_directory_, *cache_, *aux_directory_;
    QPushButton *verify_;
};
