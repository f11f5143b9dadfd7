// mousedrv.cpp -- the INT 33h mouse driver over the host mouse: reset, hide, position and
// buttons, set position and the two ranges. One mickey moves the cursor one pixel.
#include "platform/dos/mousedrv.h"

static const int MOUSEDRV_BUTTONS = 2;

static int mousedrv_present;        // host side: survives a reset
static int mousedrv_x, mousedrv_y;
static int mousedrv_buttons;
static int mousedrv_min_x, mousedrv_max_x, mousedrv_min_y, mousedrv_max_y;
static int mousedrv_cursor;         // 0 shown, below 0 hidden

// Wide enough for a position plus any host motion.
static int mousedrv_clamp(long long v, int lo, int hi)
{
    return (int)(v < lo ? lo : v > hi ? hi : v);
}

static void mousedrv_clamp_position()
{
    mousedrv_x = mousedrv_clamp(mousedrv_x, mousedrv_min_x, mousedrv_max_x);
    mousedrv_y = mousedrv_clamp(mousedrv_y, mousedrv_min_y, mousedrv_max_y);
}

// The driver's own reset: the 640x200 virtual screen of Mode 13h, cursor hidden at the centre.
static void mousedrv_defaults()
{
    mousedrv_min_x = 0;
    mousedrv_max_x = 639;
    mousedrv_min_y = 0;
    mousedrv_max_y = 199;
    mousedrv_x = 320;
    mousedrv_y = 100;
    mousedrv_cursor = -1;
}

void mousedrv_reset()
{
    mousedrv_defaults();
    mousedrv_buttons = 0;
}

void mousedrv_set_present(int present) { mousedrv_present = present ? 1 : 0; }

void mousedrv_host_motion(int dx, int dy)
{
    // Motion of any size saturates at the range instead of overflowing.
    mousedrv_x = mousedrv_clamp((long long)mousedrv_x + dx, mousedrv_min_x, mousedrv_max_x);
    mousedrv_y = mousedrv_clamp((long long)mousedrv_y + dy, mousedrv_min_y, mousedrv_max_y);
}

void mousedrv_host_buttons(int buttons) { mousedrv_buttons = buttons & 7; }

// Ranges arrive as unsigned registers holding signed values; a reversed pair is swapped as
// the real drivers do.
static void mousedrv_set_range(int* lo, int* hi, uint16_t a, uint16_t b)
{
    int first = (int16_t)a;
    int second = (int16_t)b;
    *lo = first < second ? first : second;
    *hi = first < second ? second : first;
    mousedrv_clamp_position();
}

void mousedrv_int33(dpmi_regs* regs)
{
    if (!regs)
        return;
    // No driver: the vector leads to a bare IRET, so every register comes back as it went
    // in and function 0 answers AX = 0.
    if (!mousedrv_present)
        return;
    switch (regs->ax) {
    case 0:
        mousedrv_defaults();
        regs->ax = 0xFFFF;
        regs->bx = MOUSEDRV_BUTTONS;
        break;
    case 2:
        mousedrv_cursor--;
        break;
    case 3:
        regs->bx = (uint16_t)mousedrv_buttons;
        regs->cx = (uint16_t)mousedrv_x;
        regs->dx = (uint16_t)mousedrv_y;
        break;
    case 4:
        mousedrv_x = (int16_t)regs->cx;
        mousedrv_y = (int16_t)regs->dx;
        mousedrv_clamp_position();
        break;
    case 7:
        mousedrv_set_range(&mousedrv_min_x, &mousedrv_max_x, regs->cx, regs->dx);
        break;
    case 8:
        mousedrv_set_range(&mousedrv_min_y, &mousedrv_max_y, regs->cx, regs->dx);
        break;
    default:
        break;
    }
}
