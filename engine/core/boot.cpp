// boot.cpp -- the boot screen shown while the engine and the game start.
#include "engine/core/boot.h"

#include <cstdio>
#include <cstring>

#include "engine/video/draw2d.h"
#include "engine/video/font.h"
#include "engine/video/vga.h"
#include "platform/pc/clock.h"

static char boot_title[40] = "TESSARON";
static int boot_spinner;

static const char BOOT_SPINNER[] = "|/-\\";
static const char BOOT_MAKER[] = "(C) 1996 ARDEN VALE - 32-BIT DPMI"; // 33 characters: 132 pixels
static const int64_t BOOT_HOLD_TICKS = 143182; // 0.12 s

void boot_screen_begin(const char* title)
{
    // A null or empty title keeps the previous one. A longer title is cut to 39 characters and
    // terminated.
    if (title && title[0]) {
        strncpy(boot_title, title, sizeof boot_title - 1);
        boot_title[sizeof boot_title - 1] = 0;
    }
    boot_spinner = 0;
    vga_clear(0, vga_width() * vga_height());
    boot_screen_draw(0, "Initializing Engine Subsystems", "Configuring Video & Palette");
}

void boot_screen_progress(int percent, const char* label, const char* detail)
{
    boot_screen_draw(percent, label, detail);
}

// Every call repaints the whole back buffer and flips it. The spinner advances one step per call,
// so it turns only when progress is reported.
void boot_screen_draw(int percent, const char* label, const char* detail)
{
    uint8_t* buffer = vga_back_buffer();
    if (!buffer)
        return;
    if (percent < 0)
        percent = 0;
    if (percent > 100)
        percent = 100;
    int w = vga_width();
    int h = vga_height();
    // Any height of 240 or more is laid out as Mode X, and a smaller one as Mode 13h.
    int mode_x = h > 239;
    // Mode 13h puts every item 16 rows higher.
    int shift = mode_x ? 0 : 16;
    int title_row = 58 - shift;
    int profile_row = 72 - shift;
    int top = 90 - shift;
    int label_row = 98 - shift;
    int box_top = 114 - shift;
    int box_bottom = 126 - shift;
    int percent_row = 118 - shift;
    int panel_bottom = 159 - shift;
    int maker_row = 169 - shift;
    // The 260-pixel panel is centred: a width of 320 gives left 30 and right 289.
    int left = (w - 260) / 2;
    int right = left + 259;
    int inner = left + 10;

    rect_fill(buffer, 0, 0, w - 1, h - 1, 0);
    int len = (int)strlen(boot_title);
    // Centred at 10 pixels per character at size 3, so the 8-character default title starts at x
    // 120 on a 320-wide screen.
    text_draw_simple(buffer, (w - 10 * len) / 2, title_row, boot_title, 3, 255, -1);

    const char* profile = mode_x ? "[ PENTIUM PROFILE - 320x240 MODE X ]"
                                 : "[ 486DX2 PROFILE - 320x200 MODE 13H ]";
    text_draw_simple(buffer, (w - 5 * (int)strlen(profile)) / 2, profile_row, profile, 1, 108, -1);

    rect_bevel(buffer, left, top, right, panel_bottom, 1, 108, 102);
    if (label && label[0])
        text_draw_simple(buffer, inner, label_row, label, 2, 255, -1);
    char spin[2] = {BOOT_SPINNER[boot_spinner % 4], 0};
    text_draw_simple(buffer, left + 241, label_row, spin, 2, 87, -1);
    // Masking keeps the counter non-negative, so % 4 always gives an index from 0 to 3.
    boot_spinner = (boot_spinner + 1) & 0x7FFFFFFF;

    rect_fill(buffer, inner, box_top, left + 249, box_bottom, 0);
    rect_frame(buffer, inner, box_top, left + 249, box_bottom, 108);
    // Skipped only at 0 %, where the bar would be 0 pixels wide. At 50 % the bar is 50 * 235 / 100
    // = 117 pixels.
    if (percent * 235 > 99) {
        int width = percent * 235 / 100;
        rect_fill(buffer, left + 12, top + 26, left + 12 + width, top + 34, 85);
        draw_hline(buffer, top + 26, left + 12, left + 12 + width, 92);
    }

    char text[16];
    snprintf(text, sizeof text, "%d%%", percent);
    text_draw_simple(buffer, inner + (239 - 5 * (int)strlen(text)) / 2, percent_row, text, 1, 255,
                     -1);
    if (detail && detail[0]) {
        char cut[48];
        // The detail is cut to 47 characters to fit inside the panel.
        strncpy(cut, detail, 47);
        cut[47] = 0;
        text_draw_simple(buffer, inner, top + 42, cut, 1, 245, -1);
    }
    text_draw_simple(buffer, (w - 132) / 2, maker_row, BOOT_MAKER, 0, 240, -1);
    vga_flip(buffer);
}

void boot_screen_end()
{
    boot_screen_draw(100, "Initialization Complete", "Entering Simulation...");
    int64_t start = clock_ticks();
    clock_spin_until(start + BOOT_HOLD_TICKS);
    vga_clear(0, vga_width() * vga_height());
}
