/*
 * Sets all five items on every call, so the menu depends on the arguments alone and not on the
 * order of earlier calls.
 */
#include "game/dxp_menu.h"

#include "dxp/dxp_connection.h"

void refresh_dxp_items(GuiView &view, int connection_state, bool match_running) {
    const bool none = connection_state == DXP_STATE_NONE;
    view.enable_menu_item(CMD_MAKE_DXP_CONNECTION, none);
    view.enable_menu_item(CMD_WAIT_FOR_DXP, none);
    view.enable_menu_item(CMD_START_MATCH_AUTOCONNECT, none);
    view.enable_menu_item(CMD_TERMINATE_CONNECTION, !none);
    view.enable_menu_item(CMD_START_MATCH, connection_state == DXP_STATE_CONNECTED && !match_running);
}
