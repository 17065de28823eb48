#pragma once
// The description of the font of the status bar and the information windows,
// built from the font fields of the settings. The windows create the font.

#include <string>

#include "app/settings.h"

struct InterfaceFont {
    std::string face;
    int height;  // negative: character height in pixels
    int weight;  // 700 bold, 400 normal
    bool italic;
};

// `pixels_per_inch` is the display's vertical resolution.
InterfaceFont interface_font(const Settings &s, int pixels_per_inch);
