// career_ui.h -- what both career front ends share: typing a name into a 20-byte buffer, the
// hubs' leave dialog, and opening the calendar and the records screens.
#pragma once
#include <cstdint>

// 1 when a key that went down this frame changed the name (Backspace, A-Z, 0-9, Space, minus).
int zv_name_entry(char* name);
// The leave dialog over a hub, cursor 0..2.
void zv_ui_leave_career_dialog(uint8_t* buffer, int cursor);
// Calendar in manager (0) or referee (1) mode, returning to the given screen.
void zv_open_calendar(int mode, int return_screen);
// The referee records (screen 24), scrolled to the last eight seasons of the history.
void zv_open_ref_records(int return_screen, int history_count);
