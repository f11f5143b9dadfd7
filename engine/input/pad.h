// pad.h -- the gamepad interface; its driver reports no pads (the shell reads the game port).
#pragma once
#include <cstdint>

struct pad_state {
    int32_t connected;
    int32_t id;          // -1 when cleared
    int32_t buttons;
    int32_t pressed;
    int32_t released;
    int32_t axis_x;      // 16.16
    int32_t axis_y;
    int32_t reserved;
};

void pad_init();
void pad_shutdown();
void pad_update();
int pad_available();
int pad_count();
const char* pad_name(int pad);
int pad_clear_state(pad_state* out);
int pad_get_state(int pad, pad_state* out);
int pad_button(int pad, int button);
int pad_button_pressed(int pad, int button);
int pad_button_released(int pad, int button);
int32_t pad_axis(int pad, int axis);
// Two 16.16 thresholds (defaults 0.15 and 0.05), kept but used by nothing.
void pad_set_thresholds(int32_t first, int32_t second);
void pad_get_thresholds(int32_t* first, int32_t* second);
int pad_query_1();
int pad_query_2();
int pad_query_3();
int pad_query_4();
int pad_query_5();
int pad_query_6();
void pad_hook_1();
void pad_hook_2();
void pad_hook_3();
