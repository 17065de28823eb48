#pragma once
// Stored records are outside input even when their check word matches: the
// values that index menus and tables are checked before use.

#include "app/settings.h"

// Replaces the time command, book mode, thread count, hash size and square
// size by those of `defaults` when they are outside what the menus offer.
void check_settings(Settings &s, const Settings &defaults);
// Replaces a language that is not one of the known languages by English.
void check_settings2(Settings2 &s);
