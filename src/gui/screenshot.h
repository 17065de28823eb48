#pragma once
// "--screenshot": the main window laid out and painted, saved as a PNG.

#include <string>

class Desktop;

// Paints the frame window into `file`; false when it cannot be written.
bool save_window_picture(Desktop &d, const std::string &file);
