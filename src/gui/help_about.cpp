/*
 * Opens the user guide in the current language and shows the program's details; a failure to open
 * it appears in the view's message box.
 */
#include "gui/help_about.h"

#include <filesystem>

#include <QDesktopServices>
#include <QUrl>

#include "app/folders.h"
#include "app/languages.h"
#include "game/controller.h"

// The folder must end in a slash, as nothing is put between it and "help/". The English path is
// returned without a check; open_help tests it.
std::string help_file_path_for(const std::string &program_folder, const std::string &language) {
    const std::string own = program_folder + "help/TarnwickIntlHelp_" + language + ".html";
    if (std::filesystem::exists(own)) return own;
    return program_folder + "help/TarnwickIntlHelp_English.html";
}

void open_help(Controller &c) {
    const auto row = language_index(current_language());
    const std::string language = row ? LANGUAGES[*row].name : "English";
    std::string path = help_file_path_for(app_folders().program_folder, language);
    // A file URL needs an absolute path, and the program folder may be relative.
    if (!path.empty() && path[0] != '/') path = std::filesystem::absolute(path).string();
    if (!std::filesystem::exists(path) ||
        !QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path))))
        c.view->message_box("Cannot open " + path, "", MessageKind::WARNING);
}

void show_about(Controller &c) {
    const std::string title = app_folders().program_title.empty() ? "Tarnwick International" : app_folders().program_title;
    // The date and time are fixed when this source file is compiled, so changes elsewhere alone do
    // not renew them.
    const std::string text = title + "\ncompiled " + __DATE__ + " " + __TIME__ +
                             "\n\nInternational draughts on the 10x10 board.\n"
                             "Engine, program and pictures by the Tarnwick developers.";
    c.view->message_box(text, "About Tarnwick", MessageKind::INFO);
}
