#pragma once
// The menu commands that open a dialog: game clock, parallel search, PDN
// header, DamExchange connection and match. Each reads its values only after
// OK; a value that fails a check is reported and nothing is stored.

class Desktop;

// True when `command` opens one of these dialogs (it has then run).
bool dialog_command(Desktop &d, int command);
// The PDN header dialog; true when it was confirmed (and its values stored).
bool game_info_command(Desktop &d);
