/*
 * Converts the stored font settings into the values a window needs.
 */
#include "app/interface_font.h"

#include <cstring>

InterfaceFont interface_font(const Settings &s, int pixels_per_inch) {
    InterfaceFont font;
    // The bounded length also copes with a name that fills the array without a terminator.
    font.face.assign(s.font_face, strnlen(s.font_face, sizeof s.font_face));
    // A point is 1/72 inch. Ten points at 96 pixels per inch are 13.33; adding 0.5 and cutting
    // gives 13, stored as -13.
    font.height = -static_cast<int>(pixels_per_inch * static_cast<double>(s.font_points) / 72.0 + 0.5);
    font.weight = s.font_bold ? 700 : 400;
    font.italic = s.font_italic != 0;
    return font;
}
