// kbd.cpp -- the keyboard interrupt handler on vector 9 and the per-frame key states.
#include "engine/input/kbd.h"

#include <cstring>

#include "platform/dos/dpmi.h"
#include "platform/pc/pc.h"

static kbd_state kbd;
static int kbd_is_installed;
static dpmi_handler kbd_previous;

void kbd_isr()
{
    uint8_t byte = inp(0x60);
    int code = byte & 0x7F;
    // No prefix handling: 0xE0 and 0xE1 land as breaks of 0x60 and 0x61, and a grey key
    // counts as the keypad key of the same base code.
    if (byte & 0x80) {
        kbd.key_down[code] = 0;
        kbd.key_break[code] = 1;
    } else {
        // Typematic repeats of a key already down latch nothing.
        if (!kbd.key_down[code])
            kbd.key_make[code] = 1;
        kbd.key_down[code] = 1;
    }
    // The previous handler is not chained, so the BIOS buffer stays empty.
    outp(0x20, 0x20);
}

void kbd_install()
{
    if (kbd_is_installed)
        return;
    memset(&kbd, 0, sizeof kbd);
    kbd_previous = dpmi_get_pm_vector(9);
    dpmi_set_pm_vector(9, kbd_isr);
    kbd_is_installed = 1;
}

void kbd_remove()
{
    if (!kbd_is_installed)
        return;
    dpmi_set_pm_vector(9, kbd_previous);
    kbd_previous = nullptr;
    kbd_is_installed = 0;
}

int kbd_installed()
{
    return kbd_is_installed;
}

void kbd_update()
{
    // The handler only runs at the platform's delivery points, none of which lies inside
    // this loop, so reading and clearing a latch cannot lose a key.
    for (int code = 0; code < KBD_KEYS; code++) {
        uint8_t down = kbd.key_down[code];
        uint8_t make = kbd.key_make[code];
        uint8_t brk = kbd.key_break[code];
        kbd.key_make[code] = 0;
        kbd.key_break[code] = 0;
        kbd.key_held[code] = down || make;
        kbd.key_pressed[code] = make || (down && !kbd.key_prev[code]);
        kbd.key_released[code] = brk || (!down && kbd.key_prev[code]);
        kbd.key_prev[code] = down;
    }
}

static int kbd_lookup(const uint8_t* array, int code)
{
    uint8_t c = (uint8_t)code;
    return c < KBD_KEYS ? array[c] : 0;
}

int kbd_key_held(int code)
{
    return kbd_lookup(kbd.key_held, code);
}

int kbd_key_pressed(int code)
{
    return kbd_lookup(kbd.key_pressed, code);
}

int kbd_key_released(int code)
{
    return kbd_lookup(kbd.key_released, code);
}

const kbd_state* kbd_get_state()
{
    return &kbd;
}
