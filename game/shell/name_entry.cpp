// name_entry.cpp -- the name row of the creation screens: typing one key a frame, the
// presets and the blinking cursor.
#include "game/shell/name_entry.h"

#include <cstdio>
#include <cstring>

#include "engine/input/kbd.h"
#include "game/audio/sfx.h"
#include "game/shell/gamepad.h"

// Keys are tried in table order, so when several go down in one frame, the earliest entry is the
// one typed.
const zv_name_key zv_name_scancodes[38] = {
    {0x1E, 'A'}, {0x30, 'B'}, {0x2E, 'C'}, {0x20, 'D'}, {0x12, 'E'}, {0x21, 'F'}, {0x22, 'G'},
    {0x23, 'H'}, {0x17, 'I'}, {0x24, 'J'}, {0x25, 'K'}, {0x26, 'L'}, {0x32, 'M'}, {0x31, 'N'},
    {0x18, 'O'}, {0x19, 'P'}, {0x10, 'Q'}, {0x13, 'R'}, {0x1F, 'S'}, {0x14, 'T'}, {0x16, 'U'},
    {0x2F, 'V'}, {0x11, 'W'}, {0x2D, 'X'}, {0x15, 'Y'}, {0x2C, 'Z'}, {0x0B, '0'}, {0x02, '1'},
    {0x03, '2'}, {0x04, '3'}, {0x05, '4'}, {0x06, '5'}, {0x07, '6'}, {0x08, '7'}, {0x09, '8'},
    {0x0A, '9'}, {0x39, ' '}, {0x0C, '-'}};

static const uint8_t NAME_BACKSPACE = 0x0E;

int zv_name_entry(char name[20])
{
    // Capping the length at 19 keeps room for the terminator in the 20-byte buffer and never reads
    // past byte 19.
    int n = (int)strnlen(name, 19);
    if (kbd_key_pressed(NAME_BACKSPACE)) {
        // Backspace ends the frame even on an empty name, so no key is typed in the same frame.
        if (n == 0)
            return 0;
        name[n - 1] = 0;
        return 1;
    }
    if (n >= 19)
        return 0;
    for (const zv_name_key& k : zv_name_scancodes) {
        if (!kbd_key_pressed(k.scancode))
            continue;
        // A leading space is skipped and the search goes on, so a letter pressed in the same frame
        // can still be typed.
        if (n == 0 && k.ch == ' ')
            continue;
        name[n] = k.ch;
        name[n + 1] = 0;
        return 1;
    }
    return 0;
}

int zv_name_row_input(char name[20])
{
    if (zv_name_entry(name))
        zv_sfx_tick();
    return zv_input_enter();
}

void zv_name_preset_step(int32_t* preset, int step, const char* const presets[8],
                         char name[20])
{
    *preset = ((*preset + step) % 8 + 8) % 8;
    // %.19s cuts a longer preset to 19 characters so it fits the name buffer.
    snprintf(name, 20, "%.19s", presets[*preset]);
}

void zv_name_with_cursor(char* out, int size, const char* name, int selected, float ui_time)
{
    // ui_time * 5 changes parity every 0.2 s, so the underscore is shown for alternate 0.2 s
    // spans.
    int blink = selected && ((int)(ui_time * 5.0f) & 1);
    snprintf(out, size, "%s%s", name, blink ? "_" : "");
}
