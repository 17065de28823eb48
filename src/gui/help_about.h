#pragma once
// Help: the local HTML user guide in the desktop's browser; About: the
// program title, build date and credits.

#include <string>

struct Controller;

// "<program folder>help/TarnwickIntlHelp_<language>.html", or the English
// guide when the language has none.
std::string help_file_path_for(const std::string &program_folder, const std::string &language);
void open_help(Controller &c);
void show_about(Controller &c);
