#pragma once
// The dialogs' English texts: each dialog's title and the texts of its
// labels, boxes and buttons by control id. Language files replace them
// through their "[DLG_<resource>]" sections.

#include <span>

inline constexpr int DIALOG_CONNECTION = 117;
inline constexpr int DIALOG_MATCH = 118;
inline constexpr int DIALOG_DATABASE = 119;
inline constexpr int DIALOG_GAME_TIME = 125;
inline constexpr int DIALOG_PARALLEL_SEARCH = 126;
inline constexpr int DIALOG_GAME_INFO = 127;
inline constexpr int DIALOG_SELECT_GAME = 128;
inline constexpr int DIALOG_VERIFY = 130;
inline constexpr int DIALOG_ENGINES = 140;
inline constexpr int DIALOG_ENGINE_PARAMS = 141;

inline constexpr int CONTROL_OK = 1;
inline constexpr int CONTROL_CANCEL = 2;

struct DialogControlText {
    int id;
    const char *text;
};

struct DialogResource {
    int resource;
    const char *caption;
    std::span<const DialogControlText> controls;
};

std::span<const DialogResource> dialog_resources();
// The English text of a dialog's control; "" when it has none.
const char *dialog_control_text(int resource, int control_id);
// The English title of a dialog; "" for an unknown dialog.
const char *dialog_caption(int resource);
