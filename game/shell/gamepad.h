// gamepad.h -- the two game-port joysticks at 0x201 (detection, per-frame poll with dead zone
// and edges) and the five menu keys that merge the keyboard with joystick 1.
#pragma once
#include <cstdint>

struct zv_gamepad {
    int32_t present;
    int32_t centre_x;      // axis counts measured at detection, the stick at rest
    int32_t centre_y;
    float axis_x;          // -1..1, 0 inside the dead zone
    float axis_y;          // positive is down, as the port counts
    int32_t fire_held;     // either button
    int32_t fire_held_before;
    int32_t fire_pressed;
    int32_t fire_released;
    int32_t dir_x;         // -1, 0, +1
    int32_t dir_y;
    int32_t dir_x_before;
    int32_t dir_y_before;
};
static_assert(sizeof(zv_gamepad) == 52);

void zv_gamepad_detect();
// Reads the port once for the buttons and measures each present stick.
void zv_gamepad_poll();
// Joystick 0 or 1; null outside.
const zv_gamepad* zv_gamepad_get(int index);
int zv_gamepad_any_present();

// Menu keys: 1 on the frame the key or stick direction went down; no repeat.
int zv_input_up();
int zv_input_down();
int zv_input_left();
int zv_input_right();
int zv_input_confirm();
// Enter or joystick 1's fire: the confirm of a row where space and the other confirm keys type.
int zv_input_enter();
// Joystick 1 on the frame it was pushed towards dir (-1 or +1) on axis 0 (x) or 1 (y).
int zv_input_stick(int axis, int dir);

// A cursor over n wrapping rows moved by menu up and menu down, each move with the tick; 1
// when it moved. zv_input_rows tests both keys (up and down together cancel out);
// zv_input_rows_one takes up before down.
int zv_input_rows(int32_t* cursor, int n);
int zv_input_rows_one(int32_t* cursor, int n);
// The same with menu left and right, both acting or left before right.
int zv_input_columns(int32_t* cursor, int n);
int zv_input_columns_one(int32_t* cursor, int n);
