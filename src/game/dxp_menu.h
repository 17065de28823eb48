#pragma once
// The DamExchange items of the Game menu by connection state: with no
// connection one may connect, wait or autoconnect; while listening or
// connected only terminate (and, connected, start a match unless one runs).

#include "game/gui_view.h"

void refresh_dxp_items(GuiView &view, int connection_state, bool match_running);
