/*
 * Translates between message kinds and their wire letters through one string, so a change there
 * affects both directions alike.
 */
#include "dxp/dxp_message.h"

namespace {
constexpr char KIND_LETTERS[] = "?RAMECBKF";  // index = kind
}

char dxp_kind_letter(int kind) {
    return kind >= DXP_GAMEREQ && kind <= DXP_GAMEREQ_FISCHER ? KIND_LETTERS[kind] : 0;
}

int dxp_letter_kind(char letter) {
    for (int kind = DXP_GAMEREQ; kind <= DXP_GAMEREQ_FISCHER; ++kind)
        if (KIND_LETTERS[kind] == letter) return kind;
    return DXP_NONE;
}
