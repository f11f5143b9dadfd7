// mouse.h -- the INT 33h mouse, polled once per frame, absolute or relative.
#pragma once
#include <cstdint>

struct mouse_state {
    int32_t x, y;       // pixels
    int32_t dx, dy;     // movement since the last poll
    int32_t left, right, middle;
    uint8_t buttons;    // the driver's button bits 0..2
    int32_t mode;       // 1 relative, any other value absolute
};

// 0, or -1 when no mouse driver answers.
int mouse_init(int width, int height, int mode);
void mouse_set_mode(int mode);
void mouse_update();
// 1 after copying the current state; 0 without a driver or for a null out.
int mouse_get_state(mouse_state* out);
int mouse_any_button();
