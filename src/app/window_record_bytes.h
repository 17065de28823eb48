#pragma once
// The 20-byte layout of a window record inside the settings records.

#include "app/record_bytes.h"
#include "app/settings.h"

void put_window(RecordWriter &w, const WindowRecord &r);
WindowRecord get_window(RecordReader &r);
