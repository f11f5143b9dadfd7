// name_entry.h -- the name row of the creation screens: the keys that type and what each one
// types, one frame of typing into a 20-byte name, the presets and the blinking cursor.
#pragma once
#include <cstdint>

struct zv_name_key {
    uint8_t scancode;   // set-1 make code
    char ch;            // what the key appends
};

// The 38 typing keys in the order they are tried: A-Z, 0-9, space and '-'.
extern const zv_name_key zv_name_scancodes[38];

// Backspace removes the last character, else the first key of the table that went down this
// frame is added (a leading space never, nothing past 19 characters). One change a frame;
// 1 when the name changed.
int zv_name_entry(char name[20]);

// One frame of a creation screen's name row: typing ticks; 1 when Enter or joystick 1's fire
// asks to start the career.
int zv_name_row_input(char name[20]);

// Moves *preset by step over eight names with wrap-around and copies the one it lands on.
void zv_name_preset_step(int32_t* preset, int step, const char* const presets[8],
                         char name[20]);

// The name as its row shows it: followed by a '_' blinking every 0.2 s while the row is
// selected.
void zv_name_with_cursor(char* out, int size, const char* name, int selected, float ui_time);
