// gamepad.cpp -- game-port joysticks read through port 0x201: one-shot axis timers counted by
// reads, a dead zone scaled by the centre count, fire and direction edges; the menu keys.
#include "game/shell/gamepad.h"

#include "engine/input/kbd.h"
#include "game/audio/sfx.h"
#include "platform/pc/pc.h"

// Both sticks' state: zv_gamepad_detect resets it and zv_gamepad_poll updates it each frame. Stick
// 0 is the one the menu keys read.
static zv_gamepad gamepad_sticks[2];

static const uint16_t GAMEPAD_PORT = 0x201;
static const int GAMEPAD_MAX_READS = 1024;
// A deflection counts only beyond 28% of the stick's centre count.
static const float GAMEPAD_DEAD_ZONE = 0.28f;

// Counts reads with each axis bit set until both bits clear; the loop is bounded so a port
// that never clears costs at most 1024 reads.
static void gamepad_measure(int x_bit, int y_bit, int* count_x, int* count_y)
{
    int cx = 0, cy = 0;
    // Writing to the port starts the axis one-shots. Each axis bit then stays set for a time that
    // grows with the stick position, so the number of reads measures the position.
    outp(GAMEPAD_PORT, 0);
    for (int i = 0; i < GAMEPAD_MAX_READS; i++) {
        uint8_t v = inp(GAMEPAD_PORT);
        if (!(v & (x_bit | y_bit)))
            break;
        if (v & x_bit)
            cx++;
        if (v & y_bit)
            cy++;
    }
    *count_x = cx;
    *count_y = cy;
}

// A count of 0 or 1 means the bit cleared at once, and the top counts mean it hardly cleared
// before the 1024-read cap, so both ends count as no stick.
static int gamepad_connected(int count) { return count >= 2 && count <= 1022; }

// Stick 0 uses axis bits 1 and 2 and stick 1 uses bits 4 and 8. A stick is kept only when both
// axes read plausibly, and its rest counts become the centre.
void zv_gamepad_detect()
{
    for (int s = 0; s < 2; s++) {
        gamepad_sticks[s] = zv_gamepad{};
        int cx, cy;
        gamepad_measure(s ? 4 : 1, s ? 8 : 2, &cx, &cy);
        if (gamepad_connected(cx) && gamepad_connected(cy)) {
            gamepad_sticks[s].present = 1;
            gamepad_sticks[s].centre_x = cx;
            gamepad_sticks[s].centre_y = cy;
        }
    }
}

static void gamepad_axis(int count, int centre, float* axis, int32_t* dir)
{
    // The divisor is floored at 8 against a tiny centre. With centre 100, count 150 gives 0.5, so
    // axis 0.5 and dir +1; count 120 gives 0.2, inside the dead zone.
    float d = centre > 8 ? (float)centre : 8.0f;
    float a = (float)(count - centre) / d;
    // Inside the dead zone nothing is written, so axis and dir keep the zeros zv_gamepad_poll set
    // just before.
    if (a < -GAMEPAD_DEAD_ZONE) {
        *axis = a > -1.0f ? a : -1.0f;
        *dir = -1;
    } else if (a > GAMEPAD_DEAD_ZONE) {
        *axis = a < 1.0f ? a : 1.0f;
        *dir = 1;
    }
}

void zv_gamepad_poll()
{
    // The buttons are read once for both sticks. A button bit reads low when pressed, so fire is
    // held when either of the stick's two bits is clear.
    uint8_t buttons = inp(GAMEPAD_PORT);
    for (int s = 0; s < 2; s++) {
        zv_gamepad* g = &gamepad_sticks[s];
        if (!g->present)
            continue;
        // The previous values are saved before the new reading, since the fire edges and
        // zv_input_stick compare the two.
        g->fire_held_before = g->fire_held;
        g->dir_x_before = g->dir_x;
        g->dir_y_before = g->dir_y;
        int mask = s ? 0xC0 : 0x30;
        g->fire_held = (buttons & mask) != mask;
        g->fire_pressed = g->fire_held && !g->fire_held_before;
        g->fire_released = !g->fire_held && g->fire_held_before;
        g->axis_x = g->axis_y = 0.0f;
        g->dir_x = g->dir_y = 0;
        int cx, cy;
        gamepad_measure(s ? 4 : 1, s ? 8 : 2, &cx, &cy);
        // A stick that measures as missing this frame keeps zeroed axes, but its buttons were
        // still updated above.
        if (!gamepad_connected(cx) || !gamepad_connected(cy))
            continue;
        gamepad_axis(cx, g->centre_x, &g->axis_x, &g->dir_x);
        gamepad_axis(cy, g->centre_y, &g->axis_y, &g->dir_y);
    }
}

const zv_gamepad* zv_gamepad_get(int index)
{
    return index == 0 || index == 1 ? &gamepad_sticks[index] : nullptr;
}

int zv_gamepad_any_present() { return gamepad_sticks[0].present || gamepad_sticks[1].present; }

// True only on the frame the first stick's direction becomes dir; holding it does not repeat.
int zv_input_stick(int axis, int dir)
{
    const zv_gamepad* g = &gamepad_sticks[0];
    int now = axis ? g->dir_y : g->dir_x;
    int before = axis ? g->dir_y_before : g->dir_x_before;
    return g->present && now == dir && before != dir;
}

// An arrow or its letter key, or the first stick newly pushed towards dir on the axis.
static int gamepad_direction(int arrow, int letter, int axis, int dir)
{
    return kbd_key_pressed(arrow) || kbd_key_pressed(letter) || zv_input_stick(axis, dir);
}

int zv_input_up() { return gamepad_direction(0x48, 0x11, 1, -1); }
int zv_input_down() { return gamepad_direction(0x50, 0x1F, 1, 1); }
int zv_input_left() { return gamepad_direction(0x4B, 0x1E, 0, -1); }
int zv_input_right() { return gamepad_direction(0x4D, 0x20, 0, 1); }

int zv_input_confirm()
{
    // Enter, space and two more keys confirm, as does the first stick's fire edge.
    return kbd_key_pressed(0x1C) || kbd_key_pressed(0x39) || kbd_key_pressed(0x1D) ||
           kbd_key_pressed(0x2C) || (gamepad_sticks[0].present && gamepad_sticks[0].fire_pressed);
}

int zv_input_enter()
{
    return kbd_key_pressed(0x1C) || (gamepad_sticks[0].present && gamepad_sticks[0].fire_pressed);
}

static void gamepad_row_step(int32_t* cursor, int n, int step)
{
    *cursor = (*cursor + (step < 0 ? n - 1 : 1)) % n;
    zv_sfx_tick();
}

static int gamepad_step_both(int32_t* cursor, int n, int back, int forward)
{
    // When both keys are true the cursor steps back then forward, ending where it started, but the
    // tick plays twice and 1 is returned.
    if (back)
        gamepad_row_step(cursor, n, -1);
    if (forward)
        gamepad_row_step(cursor, n, 1);
    return back || forward;
}

int zv_input_rows(int32_t* cursor, int n)
{
    return gamepad_step_both(cursor, n, zv_input_up(), zv_input_down());
}

int zv_input_columns(int32_t* cursor, int n)
{
    return gamepad_step_both(cursor, n, zv_input_left(), zv_input_right());
}

// Only one step is taken each call, and back wins when both keys are true.
static int gamepad_step_first(int32_t* cursor, int n, int back, int forward)
{
    if (back)
        gamepad_row_step(cursor, n, -1);
    else if (forward)
        gamepad_row_step(cursor, n, 1);
    else
        return 0;
    return 1;
}

int zv_input_rows_one(int32_t* cursor, int n)
{
    return gamepad_step_first(cursor, n, zv_input_up(), zv_input_down());
}

int zv_input_columns_one(int32_t* cursor, int n)
{
    return gamepad_step_first(cursor, n, zv_input_left(), zv_input_right());
}
