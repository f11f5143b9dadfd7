// mouse.cpp -- the mouse through the INT 33h driver: range, hidden cursor and per-frame poll.
#include "engine/input/mouse.h"

#include <cstring>

#include "engine/math/fixed.h"
#include "platform/dos/dpmi.h"

// mouse_prev holds the previous poll's state; absolute mode takes dx and dy from it.
static mouse_state mouse_cur;
static mouse_state mouse_prev;
static int mouse_present;
// Set by mouse_init. Absolute x is clamped to 0..width-1 and scaled y to 0..height-1. Relative
// mode recentres on the centre values.
static int mouse_range_w, mouse_range_h;
static int mouse_centre_x, mouse_centre_y;

// Registers are zeroed, and the function goes in AX with its arguments in CX and DX. The registers
// the driver left are returned.
static dpmi_regs mouse_call(uint16_t function, uint16_t cx, uint16_t dx)
{
    dpmi_regs r;
    memset(&r, 0, sizeof r);
    r.ax = function;
    r.cx = cx;
    r.dx = dx;
    dpmi_int(0x33, &r);
    return r;
}

// Driver function 0 answering AX 0 means no mouse. mouse_present stays 0 and update and queries do
// nothing. Otherwise the range is set (functions 7 and 8), the cursor hidden (function 2) and both
// states zeroed.
int mouse_init(int width, int height, int mode)
{
    mouse_range_w = width;
    mouse_range_h = height;
    mouse_centre_x = width / 2;
    mouse_centre_y = height / 2;
    dpmi_regs r = mouse_call(0, 0, 0);
    if (r.ax == 0) {
        mouse_present = 0;
        return -1;
    }
    mouse_present = 1;
    mouse_call(7, 0, (uint16_t)(width - 1));
    mouse_call(8, 0, (uint16_t)(height - 1));
    mouse_call(2, 0, 0);
    memset(&mouse_cur, 0, sizeof mouse_cur);
    mouse_cur.mode = mode;
    mouse_prev = mouse_cur;
    return 0;
}

void mouse_set_mode(int mode)
{
    mouse_cur.mode = mode;
    // Puts the driver's cursor at the centre, so the next poll's movement is measured from there.
    if (mode == 1 && mouse_present) {
        mouse_call(4, (uint16_t)mouse_centre_x, (uint16_t)mouse_centre_y);
        mouse_cur.x = mouse_centre_x;
        mouse_cur.y = mouse_centre_y;
        mouse_cur.dx = 0;
        mouse_cur.dy = 0;
    }
}

void mouse_update()
{
    if (!mouse_present)
        return;
    mouse_prev = mouse_cur;
    // Function 3 returns buttons in BX and the position in CX and DX, read here as signed 16-bit.
    dpmi_regs r = mouse_call(3, 0, 0);
    int x = (int16_t)r.cx;
    int y = (int16_t)r.dx;
    // The driver's 200-line range stretched to 240 and rounded up: a y of 100 gives 120,
    // because 240/200 in 16.16 falls a little short of 1.2.
    int32_t factor = fx_sdiv(240 * FX_ONE, 200 * FX_ONE);
    int64_t product = (int64_t)y * factor; // y x 1.2 in 16.16, kept in 64 bits
    int64_t scaled = (product >> 16) + ((product & 0xFFFF) != 0);
    // Relative mode uses the unscaled y. Recentring the cursor on every poll keeps it from resting
    // at the range edge, where movement would stop registering.
    if (mouse_cur.mode == 1) {
        mouse_cur.dx = x - mouse_centre_x;
        mouse_cur.dy = y - mouse_centre_y;
        mouse_cur.x = mouse_centre_x;
        mouse_cur.y = mouse_centre_y;
        mouse_call(4, (uint16_t)mouse_centre_x, (uint16_t)mouse_centre_y);
    } else {
        // Example with a range height of 192: a driver y of 199 scales to 239 and is clamped to
        // 191.
        if (x < 0)
            x = 0;
        if (x > mouse_range_w - 1)
            x = mouse_range_w - 1;
        if (scaled > mouse_range_h - 1)
            scaled = mouse_range_h - 1;
        if (scaled < 0)
            scaled = 0;
        mouse_cur.dx = x - mouse_prev.x;
        mouse_cur.dy = (int32_t)scaled - mouse_prev.y;
        mouse_cur.x = x;
        mouse_cur.y = (int32_t)scaled;
    }
    // Only the driver's low three button bits are kept.
    mouse_cur.buttons = (uint8_t)(r.bx & 7);
    mouse_cur.left = r.bx & 1;
    mouse_cur.right = (r.bx >> 1) & 1;
    mouse_cur.middle = (r.bx >> 2) & 1;
}

int mouse_get_state(mouse_state* out)
{
    if (!mouse_present || !out)
        return 0;
    *out = mouse_cur;
    return 1;
}

int mouse_any_button()
{
    return mouse_present && (mouse_cur.left || mouse_cur.right || mouse_cur.middle);
}
