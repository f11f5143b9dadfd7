// name_entry.h -- typing a name on the creation screens: the keys that type and what each one
// types, and one frame of typing into a 20-byte name.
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
