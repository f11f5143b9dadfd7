// slot_screen.h -- the save-slot screen both careers draw: a title bar, four slot rows, the
// status box and the key line; each career fills in its saved rows' texts from its own
// summaries, the rest is drawn here.
#pragma once
#include <cstdint>

// A saved slot (ZV_SLOT_SAVED) shows its heading, details and footnote; an empty or a damaged
// one its file name and what is wrong.
struct zv_slot_row {
    int32_t state;   // ZV_SLOT_EMPTY, ZV_SLOT_SAVED or ZV_SLOT_DAMAGED
    char lines[3][96];
};

// What tells one career's slot screen from the other's.
struct zv_slot_screen {
    const char* save_title;    // in save mode
    const char* load_title;    // in load-only mode
    const char* file_prefix;   // of the slot files, "CAR_" or "REF_"
    const char* empty_label;
    const char* load_prompt;
};

// The status, when not empty, replaces the prompt: the save-mode one, or the load prompt.
void zv_ui_draw_slot_screen(uint8_t* buffer, const zv_slot_screen* screen,
                            const zv_slot_row rows[4], int cursor, int save_mode,
                            const char* status);
