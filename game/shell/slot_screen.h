// slot_screen.h -- the save-slot screen both careers draw: a title bar, four slot rows, the
// status box and the key line; each career fills in the rows' texts from its own summaries.
#pragma once
#include <cstdint>

// A saved slot shows its heading, details and footnote; an empty one its file name and label.
struct zv_slot_row {
    int32_t valid;
    char lines[3][96];
};

// The status, when not empty, replaces the prompt: the save-mode one, or load_prompt.
void zv_ui_draw_slot_screen(uint8_t* buffer, const char* title, const zv_slot_row rows[4],
                            int cursor, int save_mode, const char* status,
                            const char* load_prompt);
