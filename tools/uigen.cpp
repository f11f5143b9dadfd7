// uigen.cpp -- draws the twelve UI images (ASSTS\ZVDB\ZV_*.RAW) from the shipped palette's
// colour ramps: browns 0-31, greens 32-63, blues 64-95, golds 96-127, reds 128-159, violets
// 160-191, skin 192-223, greys 224-255. Deterministic: every run writes the same bytes.
#include <cstdio>
#include <cstring>

#include "engine/video/font.h"
#include "game/present/toolkit.h"
#include "game/present/ui_images.h"
#include "game/world/world.h"
#include "platform/dos/dosfile.h"

// Shared by every drawer: each image is drawn from (0,0), and ui_save copies out its top-left
// corner.
static uint8_t ui_canvas[GFX_WIDTH * GFX_HEIGHT];

static void ui_clear(int colour) { memset(ui_canvas, colour, sizeof ui_canvas); }

static void ui_put(int x, int y, int colour)
{
    // Pixels outside the canvas are dropped without error; the gfx_* calls do not pass through
    // this check.
    if (x >= 0 && x < GFX_WIDTH && y >= 0 && y < GFX_HEIGHT)
        ui_canvas[y * GFX_WIDTH + x] = (uint8_t)colour;
}

// Plots one pixel of a scaled glyph; depth is its row below the top of the text.
typedef void (*ui_text_pen)(int px, int py, int depth, int scale, int colour);

// Walks the set pixels of 8x8 font glyphs scaled by an integer factor.
static void ui_walk_text(int x, int y, const char* text, int scale, int colour, ui_text_pen pen)
{
    // Each set bit becomes a scale x scale block; with scale 3, bit 1 of row 2 of the first
    // character covers x+3..x+5 and y+6..y+8.
    for (int i = 0; text[i]; i++) {
        // The mask keeps the index inside the font's 128 entries.
        const uint8_t* glyph = font_tables.ascii8[(unsigned char)text[i] & 0x7F];
        for (int r = 0; r < 8; r++)
            for (int b = 0; b < 8; b++)
                if ((glyph[r] >> b) & 1)
                    for (int dy = 0; dy < scale; dy++)
                        for (int dx = 0; dx < scale; dx++)
                            pen(x + (i * 8 + b) * scale + dx, y + r * scale + dy, r * scale + dy, scale, colour);
    }
}

static void ui_pen_plain(int px, int py, int, int, int colour) { ui_put(px, py, colour); }

// The golds ramp from dark at the bottom of a glyph row to bright at its top, over a shadow.
static void ui_pen_gold(int px, int py, int depth, int scale, int)
{
    // A dark shadow pixel is drawn offset by scale/2 + 1 before the gold one.
    ui_put(px + scale / 2 + 1, py + scale / 2 + 1, 2);
    // depth runs from 0 to 8*scale - 1, so the colour steps down from 126 by at most 11; at scale
    // 3, depth 23 gives 126 - 11 = 115, still in the golds. The colour argument is ignored.
    ui_put(px, py, 126 - depth * 12 / (8 * scale));
}

// Glyphs in one colour with an optional drop shadow.
static void ui_big_text(int x, int y, const char* text, int scale, int colour, int shadow)
{
    // Pass 0 draws the shadow and pass 1 the text; a negative shadow starts at pass 1 and skips
    // the shadow.
    for (int pass = shadow >= 0 ? 0 : 1; pass < 2; pass++) {
        // The shadow is offset by scale/2 + 1, so scale 3 shifts it by 2 pixels and scale 1 by 1.
        int off = pass == 0 ? (scale > 1 ? scale / 2 + 1 : 1) : 0;
        ui_walk_text(x + off, y + off, text, scale, pass == 0 ? shadow : colour, ui_pen_plain);
    }
}

static void ui_gold_text(int x, int y, const char* text, int scale)
{
    ui_walk_text(x, y, text, scale, 0, ui_pen_gold);
}

// Packs the image's width x height pixels from (left, top) into consecutive rows, then writes them
// under ASSTS\ZVDB; on failure it reports the file and returns 0.
static int ui_save(int index, int left, int top)
{
    const zv_sprite_info* info = &zv_sprite_files[index];
    static uint8_t out[GFX_WIDTH * GFX_HEIGHT];
    for (int y = 0; y < info->height; y++)
        memcpy(out + y * info->width, ui_canvas + (top + y) * GFX_WIDTH + left, (size_t)info->width);
    char path[64];
    snprintf(path, sizeof path, "ASSTS\\ZVDB\\%s", info->file);
    if (!dos_save_file(path, out, (size_t)info->width * (size_t)info->height)) {
        fprintf(stderr, "uigen: cannot write %s\n", path);
        return 0;
    }
    printf("uigen: %s %dx%d\n", path, info->width, info->height);
    return 1;
}

static void ui_splash()
{
    // A vertical ramp in the blues: row 0 gets 64 + 9 = 73 and row 239 gets 64.
    for (int y = 0; y < 240; y++)
        gfx_fill_rect(ui_canvas, 0, y, 319, y, 64 + (239 - y) * 10 / 240);
    // A floor grid running to the horizon at row 150.
    for (int i = -12; i <= 12; i++)
        gfx_line(ui_canvas, 160 + i * 6, 150, 160 + i * 60, 239, 70);
    // The rows are spaced quadratically below the horizon: k = 1 gives 152, k = 3 gives 172, and k
    // = 6 gives 239, the bottom row.
    for (int k = 0; k < 7; k++) {
        int y = 150 + (k * k * 89) / 36;
        gfx_line(ui_canvas, 0, y, 319, y, 69);
    }
    // Three ellipses with the same centre, each drawn over the larger one before it.
    gfx_fill_ellipse(ui_canvas, 160, 84, 58, 40, 66);
    gfx_fill_ellipse(ui_canvas, 160, 84, 50, 34, 72);
    gfx_fill_ellipse(ui_canvas, 160, 84, 44, 29, 67);
    gfx_fill_rect(ui_canvas, 126, 62, 194, 72, 93);
    gfx_fill_rect(ui_canvas, 154, 62, 166, 110, 93);
    gfx_fill_rect(ui_canvas, 127, 63, 193, 64, 95);
    ui_big_text(64, 140, "TESSARON", 3, 93, 64);
    ui_big_text(112, 172, "ENGINE 1.8", 1, 88, -1);
    ui_big_text(92, 214, "ARDEN VALE 1997", 1, 230, -1);
}

static void ui_title()
{
    // Evening sky, then a floodlit pitch seen from the stand.
    for (int y = 0; y < 96; y++)
        gfx_fill_rect(ui_canvas, 0, y, 319, y, 65 + y * 8 / 96);
    // The stand is a run of 4-pixel columns whose height (top 70..83) and grey shade (226..229)
    // come from a hash of x, so the result is the same on every run.
    for (int x = 0; x < 320; x += 4) {
        uint32_t h = lowbias32(0x5A11u + (uint32_t)x);
        int top = 70 + (int)(h % 14);
        gfx_fill_rect(ui_canvas, x, top, x + 3, 99, 226 + (int)((h >> 8) % 4));
    }
    // Four masts, at x = 30, 116, 202 and 288.
    for (int i = 0; i < 4; i++) {
        int x = 30 + i * 86;
        gfx_line(ui_canvas, x, 18, x, 70, 230);
        gfx_fill_rect(ui_canvas, x - 6, 12, x + 6, 17, 254);
    }
    for (int y = 100; y < 240; y++) {
        // The stripe flips with the parity of (y-100)^2 / 160, so the bands narrow lower down;
        // rows 100..112 give 0, and row 113 gives 169 / 160 = 1.
        int band = ((y - 100) * (y - 100) / 160) & 1;
        gfx_fill_rect(ui_canvas, 0, y, 319, y, band ? 43 : 46);
    }
    gfx_line(ui_canvas, 0, 100, 319, 100, 252);
    gfx_line(ui_canvas, 40, 100, 0, 160, 252);
    gfx_line(ui_canvas, 280, 100, 319, 130, 252);
    gfx_line(ui_canvas, 0, 190, 319, 190, 250);
    gfx_fill_rect(ui_canvas, 20, 22, 300, 88, 2);
    gfx_draw_frame(ui_canvas, 20, 22, 300, 88, 110);
    gfx_draw_frame(ui_canvas, 22, 24, 298, 86, 100);
    ui_gold_text(40, 30, "ZARN VELLO", 3);
    ui_big_text(60, 66, "WORLD FOOTBALL SIMULATION", 1, 93, 64);
}

static void ui_logo()
{
    gfx_fill_rect(ui_canvas, 2, 2, 93, 39, 66);
    gfx_draw_frame(ui_canvas, 2, 2, 93, 39, 110);
    ui_gold_text(16, 5, "ZARN", 2);
    ui_gold_text(8, 22, "VELLO", 2);
    gfx_line(ui_canvas, 4, 38, 91, 38, 126);
}

// Seven 24x20 cells: a standing pose, four running strides, a kick and a dive. Kit shades
// 129..159 (143 is the kit colour itself), skin from ramp 6, hair and boots from ramp 0.
static void ui_player()
{
    // Per frame: the left foot's dx and dy, then the right foot's, added to foot ends at row 18;
    // frame 5 is the kick, with the right foot 6 across and 3 up.
    static const int leg[7][4] = {{-2, 0, 2, 0}, {-4, 0, 3, 0}, {-1, 0, 1, 0},
                                  {3, 0, -4, 0}, {0, 0, 0, 0},  {-2, 0, 6, -3}, {0, 0, 0, 0}};
    for (int f = 0; f < 7; f++) {
        // Each 24-pixel cell is centred at f*24 + 12.
        int cx = f * 24 + 12;
        // The dive frame draws a horizontal body and skips the leg code.
        if (f == 6) {
            gfx_fill_rect(ui_canvas, cx - 9, 12, cx + 5, 15, 143);
            gfx_fill_rect(ui_canvas, cx - 9, 12, cx + 5, 12, 150);
            gfx_fill_ellipse(ui_canvas, cx + 8, 13, 2, 2, 204);
            gfx_fill_rect(ui_canvas, cx - 11, 16, cx - 6, 17, 236);
            continue;
        }
        gfx_fill_ellipse(ui_canvas, cx, 3, 2, 2, 204);
        gfx_fill_rect(ui_canvas, cx - 2, 0, cx + 2, 1, 8);
        gfx_fill_rect(ui_canvas, cx - 3, 6, cx + 3, 11, 143);
        gfx_fill_rect(ui_canvas, cx - 3, 6, cx - 2, 11, 136);
        gfx_fill_rect(ui_canvas, cx + 2, 6, cx + 3, 11, 150);
        gfx_fill_rect(ui_canvas, cx - 4, 7, cx - 4, 10, 200);
        gfx_fill_rect(ui_canvas, cx + 4, 7, cx + 4, 10, 200);
        gfx_fill_rect(ui_canvas, cx - 3, 12, cx + 3, 13, 238);
        gfx_line(ui_canvas, cx - 1, 14, cx - 1 + leg[f][0], 18 + leg[f][1], 200);
        gfx_line(ui_canvas, cx + 1, 14, cx + 1 + leg[f][2], 18 + leg[f][3], 200);
        // Boots go one row below each foot end.
        ui_put(cx - 1 + leg[f][0], 19 + leg[f][1], 3);
        ui_put(cx + 1 + leg[f][2], 19 + leg[f][3], 3);
    }
}

static void ui_ball(int size)
{
    // Size 8 gives a circle of radius 3 centred at (4,4), covering pixels 1..7.
    int r = size / 2;
    gfx_fill_ellipse(ui_canvas, r, r, r - 1, r - 1, 252);
    ui_put(r - 1, r - 1, 226);
    ui_put(r, r - 1, 226);
    ui_put(r - 1, r, 226);
    // The patch offsets scale with the radius, so both ball sizes keep the same layout.
    ui_put(r + r / 2, r + 1, 232);
    ui_put(r - r / 2 - 1, r + r / 2, 232);
    ui_put(r - 2, 1, 255);
}

static void ui_turf()
{
    for (int y = 0; y < 68; y++)
        for (int x = 0; x < 64; x++) {
            uint32_t h = lowbias32(0x7E4Fu + (uint32_t)(y * 64 + x));
            // Every 17 rows the stripe switches between +0 and +3, on top of hashed noise of 0..2,
            // so the shades stay in 41..46 within the greens.
            int stripe = (y / 17) & 1 ? 3 : 0;
            ui_canvas[y * GFX_WIDTH + x] = (uint8_t)(41 + stripe + (int)(h % 3));
        }
}

static void ui_radar()
{
    // A 42x64 pitch plan: halfway line at row 31, boxes at both ends and a centre mark.
    gfx_fill_rect(ui_canvas, 0, 0, 41, 63, 36);
    gfx_draw_frame(ui_canvas, 0, 0, 41, 63, 230);
    gfx_draw_frame(ui_canvas, 2, 2, 39, 61, 44);
    gfx_line(ui_canvas, 2, 31, 39, 31, 44);
    gfx_draw_frame(ui_canvas, 12, 2, 29, 9, 44);
    gfx_draw_frame(ui_canvas, 12, 54, 29, 61, 44);
    gfx_draw_frame(ui_canvas, 16, 31 - 4, 25, 31 + 4, 44);
    ui_put(20, 31, 250);
    ui_put(21, 31, 250);
}

static void ui_goal()
{
    // A diagonal lattice; the +64 keeps x - y non-negative (the minimum is 2 - 13 = -11) before
    // the modulo, and (5,3) gives 8 % 4 == 0, so it is plotted.
    for (int y = 2; y < 14; y++)
        for (int x = 2; x < 78; x++)
            if ((x + y) % 4 == 0 || (x - y + 64) % 4 == 0)
                ui_put(x, y, 232);
    gfx_fill_rect(ui_canvas, 0, 0, 79, 1, 255);
    gfx_fill_rect(ui_canvas, 0, 0, 1, 13, 255);
    gfx_fill_rect(ui_canvas, 78, 0, 79, 13, 255);
}

static void ui_bar(int w, int h, int fill, int edge)
{
    // Shades rise toward the top: with h = 19, row 0 gets fill + 3 and the last row fill + 0.
    for (int y = 0; y < h; y++)
        gfx_fill_rect(ui_canvas, 0, y, w - 1, y, fill + (h - 1 - y) * 4 / h);
    gfx_draw_frame(ui_canvas, 0, 0, w - 1, h - 1, edge);
    // The highlight line uses the edge colour minus 4.
    gfx_line(ui_canvas, 1, 1, w - 2, 1, edge - 4);
}

static void ui_power_bar()
{
    gfx_fill_rect(ui_canvas, 0, 0, 135, 13, 2);
    gfx_draw_frame(ui_canvas, 0, 0, 135, 13, 252);
    for (int i = 0; i < 16; i++) {
        int x = 3 + i * 8;
        // Segments 0-7 are greens 44..51, 8-11 golds 116..122 in steps of 2, and 12-15 reds
        // 140..149 in steps of 3.
        int colour = i < 8 ? 44 + i : i < 12 ? 116 + (i - 8) * 2 : 140 + (i - 12) * 3;
        gfx_fill_rect(ui_canvas, x, 3, x + 5, 10, colour);
    }
}

static void ui_ball_low() { ui_ball(8); }
static void ui_ball_high() { ui_ball(10); }
static void ui_scoreboard() { ui_bar(170, 19, 64, 100); }
static void ui_clock_box() { ui_bar(72, 19, 226, 252); }

// Pairs a sprite index into zv_sprite_files, which gives the file and size, with the function that
// draws it.
struct ui_image {
    int sprite;
    void (*draw)();
};

// Each image is drawn on a cleared canvas from its top-left corner.
static const ui_image ui_images[] = {
    {ZV_SPR_SPLASH, ui_splash},           {ZV_SPR_TITLE, ui_title},
    {ZV_SPR_LOGO, ui_logo},               {ZV_SPR_PLAYER, ui_player},
    {ZV_SPR_BALL, ui_ball_low},           {ZV_SPR_BALL_HIGH, ui_ball_high},
    {ZV_SPR_TURF, ui_turf},               {ZV_SPR_RADAR, ui_radar},
    {ZV_SPR_GOAL, ui_goal},               {ZV_SPR_SCOREBOARD, ui_scoreboard},
    {ZV_SPR_CLOCK_BOX, ui_clock_box},     {ZV_SPR_POWER_BAR, ui_power_bar},
};

int main()
{
    int ok = 1;
    for (const ui_image& image : ui_images) {
        ui_clear(0);
        image.draw();
        // &= records a failure without stopping the later images; the exit status is 1 if any save
        // failed.
        ok &= ui_save(image.sprite, 0, 0);
    }
    return ok ? 0 : 1;
}
