// kbd.h -- the keyboard: the interrupt 9 handler latches set-1 make and break codes and
// kbd_update turns them into per-frame held, pressed and released states.
#pragma once
#include <cstdint>

constexpr int KBD_KEYS = 128;

// Indexed by the set-1 code with bit 7 removed; every byte 0 or 1.
struct kbd_state {
    uint8_t key_down[KBD_KEYS];     // written by the handler
    uint8_t key_make[KBD_KEYS];     // latch: went down since the last update
    uint8_t key_break[KBD_KEYS];    // latch: went up since the last update
    uint8_t key_prev[KBD_KEYS];     // key_down as the previous update saw it
    uint8_t key_held[KBD_KEYS];
    uint8_t key_pressed[KBD_KEYS];
    uint8_t key_released[KBD_KEYS];
};

void kbd_install();
void kbd_remove();
int kbd_installed();
void kbd_update();
// The interrupt 9 handler: one byte from port 0x60, then end of interrupt.
void kbd_isr();
// Codes are taken as unsigned 8-bit; 128..255 answer 0.
int kbd_key_held(int code);
int kbd_key_pressed(int code);
int kbd_key_released(int code);
const kbd_state* kbd_get_state();
