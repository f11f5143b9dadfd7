// pad.cpp -- a pad driver with no pads: every query answers nothing.
#include "engine/input/pad.h"

#include <cstring>

// Stored and returned only by pad_set_thresholds and pad_get_thresholds.
static int32_t pad_threshold_1 = 9830; // 0.15
static int32_t pad_threshold_2 = 3276; // 0.05

void pad_init() {}
void pad_shutdown() {}
void pad_update() {}

int pad_available()
{
    return 0;
}

int pad_count()
{
    return 0;
}

const char* pad_name(int)
{
    return "";
}

// Zeroes the record and marks id -1. A null out is allowed and only returns 0.
int pad_clear_state(pad_state* out)
{
    if (out) {
        memset(out, 0, sizeof *out);
        out->id = -1;
    }
    return 0;
}

// Any pad index gets a cleared record and 0.
int pad_get_state(int, pad_state* out)
{
    return pad_clear_state(out);
}

int pad_button(int, int)
{
    return 0;
}

int pad_button_pressed(int, int)
{
    return 0;
}

int pad_button_released(int, int)
{
    return 0;
}

int32_t pad_axis(int, int)
{
    return 0;
}

void pad_set_thresholds(int32_t first, int32_t second)
{
    // Stored as given, with no range check.
    pad_threshold_1 = first;
    pad_threshold_2 = second;
}

void pad_get_thresholds(int32_t* first, int32_t* second)
{
    if (first)
        *first = pad_threshold_1;
    if (second)
        *second = pad_threshold_2;
}

int pad_query_1()
{
    return 0;
}

int pad_query_2()
{
    return 0;
}

int pad_query_3()
{
    return 0;
}

int pad_query_4()
{
    return 0;
}

int pad_query_5()
{
    return 0;
}

int pad_query_6()
{
    return 0;
}

void pad_hook_1() {}
void pad_hook_2() {}
void pad_hook_3() {}
