// figure_low.cpp -- the figure layouts that are not upright: the sliding lunge, lying on the
// ground, getting up, and the goalkeeper's catches, saves and dives. Most are mirrored by a
// sign e; offsets written with e flip with it.
#include "game/present/figure.h"
#include "game/present/toolkit.h"

// Draws the four non-upright figure layouts (sliding, lying, getting up, goalkeeper handling) as
// fixed sets of filled rectangles, lines and single pixels placed around the feet point (x, y).
// zv_rndr_figure_low checks its pointers and dispatches on pose_kind to one of four layout
// routines. Each routine picks a mirror sign e and a baseline row from y and look->lift, then
// paints in order so later strokes cover earlier ones. Kit colours come from the pose, shaded
// colours, hands and spray from the look, and the literal indices 0 and 255 are painted as given.
static void low_fill(uint8_t* b, int x0, int y0, int x1, int y1, int c)
{
    gfx_fill_rect(b, x0, y0, x1, y1, c);
}

static void low_line(uint8_t* b, int x0, int y0, int x1, int y1, int c)
{
    gfx_line(b, x0, y0, x1, y1, c);
}

// Sliding lunge (kind 3). The head and one arm sit behind x at the -e side, and the legs stretch
// forward to a boot at x+7e..x+8e.
static void low_slide(uint8_t* b, int x, int y, const zv_figure_pose* p, const zv_figure_look* k)
{
    // Mirrors on the sign of facing_x; a facing_x of exactly 0 counts as +1.
    int e = p->facing_x < 0.0f ? -1 : 1;
    // Raised by only half the lift, plus 2 rows; for example lift 4 gives r = y - 4.
    int r = y - k->lift / 2 - 2;
    low_line(b, x - 3 * e, r - 3, x - 6 * e, r, k->dark_body);
    gfx_pixel(b, x - 6 * e, r, k->hand);
    low_fill(b, x - 4 * e, r - 5, x, r - 1, p->col_body);
    low_fill(b, x - 4 * e, r - 5, x - e, r - 5, p->col_trim);
    low_fill(b, x - 5 * e, r - 7, x - 3 * e, r - 5, p->col_skin);
    low_fill(b, x - 5 * e, r - 8, x - 3 * e, r - 7, p->col_hair);
    low_fill(b, x - e, r - 3, x + 3 * e, r - 1, p->col_shorts);
    low_line(b, x + e, r - 1, x - e, r + 1, k->dark_socks);
    gfx_pixel(b, x - 2 * e, r + 1, 0);
    low_line(b, x + 2 * e, r - 2, x + 6 * e, r - 1, p->col_socks);
    low_line(b, x + 2 * e, r - 1, x + 7 * e, r, p->col_socks);
    low_fill(b, x + 7 * e, r - 2, x + 8 * e, r, 0);
    // Compares squared speed, so spray appears only above about 69.3 world units per second (the
    // square root of 4800).
    if (p->vel_x * p->vel_x + p->vel_y * p->vel_y > 4800.0f) {
        // f flips between 0 and 1 every 1/18 second, so two of the spray pixels bob by one row.
        int f = (int)(p->anim_time * 18.0f) & 1;
        gfx_pixel(b, x + 9 * e, r - 2 - f, k->spray);
        gfx_pixel(b, x + 6 * e, r + 1, k->spray);
        gfx_pixel(b, x - 3 * e, r + 1 - f, k->spray);
    }
}

// On-the-ground pose (kind 8). variant_a picks layout 1, layout 2, or the last layout for any
// other value, including 0. The mirror sign comes from lean_x, not facing.
static void low_ground(uint8_t* b, int x, int y, const zv_figure_pose* p, const zv_figure_look* k)
{
    int e = p->lean_x < 0.0f ? -1 : 1;
    // Baseline sits one row above the lifted feet row, for example y = 100 and lift 2 give g = 97.
    int g = y - k->lift - 1;
    // Body flat from x to x+4e with the head beyond it, both legs trailing toward -e, and both
    // arms reaching past the head to x+8e.
    if (p->variant_a == 1) {
        low_line(b, x - 3 * e, g - 1, x - 7 * e, g - 2, k->dark_socks);
        gfx_pixel(b, x - 8 * e, g - 2, 0);
        low_line(b, x - 2 * e, g, x - 6 * e, g + 1, p->col_socks);
        gfx_pixel(b, x - 7 * e, g + 1, 0);
        low_fill(b, x - 3 * e, g - 3, x, g, p->col_shorts);
        low_fill(b, x, g - 3, x + 4 * e, g, p->col_body);
        low_fill(b, x + e, g - 3, x + 4 * e, g - 3, p->col_trim);
        low_fill(b, x + 4 * e, g - 4, x + 6 * e, g - 2, p->col_skin);
        low_fill(b, x + 4 * e, g - 5, x + 6 * e, g - 4, p->col_hair);
        low_line(b, x + 3 * e, g - 1, x + 8 * e, g, p->col_body);
        gfx_pixel(b, x + 8 * e, g, k->hand);
        low_fill(b, x + 3 * e, g - 3, x + 7 * e, g - 3, k->dark_body);
        gfx_pixel(b, x + 8 * e, g - 3, k->hand);
    } else if (p->variant_a == 2) {
        // n alternates every 1/6 second and moves only the head rects, which drop one row when n
        // is 1.
        int n = (int)(p->anim_time * 6.0f) & 1;
        // Torso upright on the -e side with the head on top, one leg flat along row g and the
        // other bent to a knee at (x+3e, g-5).
        low_fill(b, x - 2 * e, g - 3, x + e, g, p->col_shorts);
        low_fill(b, x - 5 * e, g - 6, x - e, g - 2, p->col_body);
        low_fill(b, x - 5 * e, g - 6, x - 2 * e, g - 6, p->col_trim);
        low_fill(b, x - 6 * e, g + n - 9, x - 3 * e, g + n - 6, p->col_skin);
        low_fill(b, x - 6 * e, g + n - 10, x - 4 * e, g + n - 8, p->col_hair);
        low_fill(b, x + e, g, x + 6 * e, g, k->dark_socks);
        gfx_pixel(b, x + 7 * e, g, 0);
        low_line(b, x + e, g - 2, x + 3 * e, g - 5, p->col_shorts);
        gfx_pixel(b, x + 3 * e, g - 5, p->col_skin);
        low_line(b, x + 3 * e, g - 4, x + 5 * e, g - 1, p->col_socks);
        gfx_pixel(b, x + 6 * e, g - 1, 0);
        low_line(b, x - 2 * e, g - 5, x + 3 * e, g - 3, p->col_body);
        gfx_pixel(b, x + 4 * e, g - 3, k->hand);
    } else {
        low_fill(b, x - 5 * e, g - 3, x - e, g, p->col_body);
        low_fill(b, x - 4 * e, g - 3, x - 2 * e, g - 3, p->col_trim);
        low_fill(b, x - 7 * e, g - 5, x - 5 * e, g - 2, p->col_skin);
        low_fill(b, x - 7 * e, g - 6, x - 5 * e, g - 5, p->col_hair);
        low_fill(b, x - e, g - 3, x + 3 * e, g, p->col_shorts);
        low_line(b, x + 2 * e, g - 2, x + 4 * e, g - 5, p->col_shorts);
        low_line(b, x + 4 * e, g - 5, x + 6 * e, g - 2, p->col_socks);
        gfx_pixel(b, x + 7 * e, g - 2, 0);
        low_line(b, x + 2 * e, g, x + 7 * e, g + 1, k->dark_socks);
        gfx_pixel(b, x + 8 * e, g + 1, 0);
        low_line(b, x - 4 * e, g - 1, x - 6 * e, g + 1, k->dark_body);
        gfx_pixel(b, x - 6 * e, g + 1, k->hand);
        low_line(b, x - 2 * e, g - 3, x - e, g - 6, p->col_body);
        gfx_pixel(b, x - e, g - 7, k->hand);
    }
    // Lower threshold than the slide: spray appears above about 42.4 units per second (the square
    // root of 1800) and is shared by all three variants.
    if (p->vel_x * p->vel_x + p->vel_y * p->vel_y > 1800.0f) {
        // Toggles every 1/16 second, lifting only the rear spray pixel.
        int f = (int)(p->anim_time * 16.0f) & 1;
        gfx_pixel(b, x - 7 * e, g + 1 - f, k->spray);
        gfx_pixel(b, x + 7 * e, g + 1, k->spray);
    }
}

// Getting up (kind 9) in three stages by getup_progress: below 0.36, below 0.72, then the rest.
// The stages are tested in that order and the first two return early.
static void low_getup(uint8_t* b, int x, int y, const zv_figure_pose* p, const zv_figure_look* k)
{
    // Uses the look's facing sign when it is nonzero. Otherwise it mirrors on lean_x, with 0
    // counting as +1.
    int e = k->s ? k->s : (p->lean_x < 0.0f ? -1 : 1);
    int g = y - k->lift;
    float pr = p->getup_progress;
    // First stage: legs folded back toward -e, body at x..x+4e, and both hands planted on baseline
    // g at x+2e and x+4e.
    if (pr < 0.36f) {
        low_line(b, x - 2 * e, g - 3, x - 5 * e, g, k->dark_socks);
        gfx_pixel(b, x - 6 * e, g, 0);
        low_line(b, x - e, g - 3, x - 3 * e, g, p->col_socks);
        gfx_pixel(b, x - 4 * e, g, 0);
        low_fill(b, x - 3 * e, g - 5, x + e, g - 2, p->col_shorts);
        low_fill(b, x, g - 7, x + 4 * e, g - 3, p->col_body);
        low_fill(b, x + e, g - 7, x + 4 * e, g - 7, p->col_trim);
        low_line(b, x + 3 * e, g - 4, x + 4 * e, g, p->col_body);
        gfx_pixel(b, x + 4 * e, g, k->hand);
        low_line(b, x + e, g - 4, x + 2 * e, g, k->dark_body);
        gfx_pixel(b, x + 2 * e, g, k->hand);
        low_fill(b, x + 3 * e, g - 10, x + 6 * e, g - 7, p->col_skin);
        low_fill(b, x + 3 * e, g - 11, x + 6 * e, g - 10, p->col_hair);
        return;
    }
    // Second stage: the torso stands higher (rows g-11..g-7), with one foot planted at x+3e and
    // the other leg kneeling toward -e.
    if (pr < 0.72f) {
        low_line(b, x - e, g - 5, x - 2 * e, g - 1, k->dark_shorts);
        gfx_pixel(b, x - 2 * e, g - 1, p->col_skin);
        low_line(b, x - 2 * e, g - 1, x - 5 * e, g, k->dark_socks);
        gfx_pixel(b, x - 5 * e, g, 0);
        low_line(b, x + e, g - 5, x + 3 * e, g - 3, p->col_shorts);
        gfx_pixel(b, x + 3 * e, g - 3, p->col_skin);
        low_line(b, x + 3 * e, g - 2, x + 3 * e, g, p->col_socks);
        low_fill(b, x + 3 * e, g, x + 4 * e, g, 0);
        // These rects add e or 2e instead of scaling, so the hips, torso and head shift a pixel or
        // two toward the facing side rather than mirroring.
        low_fill(b, x - 2, g - 7, x + 2, g - 4, p->col_shorts);
        low_fill(b, x + e - 2, g - 11, x + e + 3, g - 7, p->col_body);
        low_fill(b, x + e - 1, g - 11, x + e + 2, g - 11, p->col_trim);
        low_line(b, x + 2 * e, g - 8, x + 3 * e, g - 4, p->col_body);
        gfx_pixel(b, x + 3 * e, g - 4, k->hand);
        low_line(b, x - 2 * e, g - 9, x - 4 * e, g - 6, k->dark_body);
        gfx_pixel(b, x - 4 * e, g - 6, k->hand);
        low_fill(b, x + 2 * e - 1, g - 14, x + 2 * e + 3, g - 11, p->col_skin);
        low_fill(b, x + 2 * e - 1, g - 15, x + 2 * e + 3, g - 13, p->col_hair);
        return;
    }
    // Last stage is upright. Past 0.86 the hips rise one more row, for example g = 100 gives q =
    // 95 before and 94 after.
    int q = pr > 0.86f ? g - 6 : g - 5;
    zv_rndr_limb2(b, x - 2, q, x - 3, q + 2, x - 2, g, k->dark_shorts, p->col_skin, k->dark_socks);
    zv_rndr_limb2(b, x + 2, q, x + 3, q + 2, x + 2, g, p->col_shorts, p->col_skin, p->col_socks);
    low_fill(b, x - 2, q - 2, x + 2, q + 1, p->col_shorts);
    // The upper body is centred one pixel toward the facing side of the legs.
    int c = x + e;
    low_fill(b, c - 3, q - 5, c + 3, q - 2, p->col_body);
    low_fill(b, c + 2, q - 5, c + 3, q - 2, k->dark_body);
    low_fill(b, c - 2, q - 5, c + 2, q - 5, p->col_trim);
    zv_rndr_limb(b, c - 3, q - 4, c - 4, q - 2, c - 3, q, p->col_body, k->hand);
    zv_rndr_limb(b, c + 3, q - 4, c + 4, q - 2, c + 3, q, k->dark_body, k->hand);
    low_fill(b, c - 2, q - 9, c + 2, q - 6, p->col_skin);
    low_fill(b, c - 2, q - 10, c + 2, q - 8, p->col_hair);
    // Paints two colour-0 pixels on the face row only while facing_y is at least -0.32.
    if (p->facing_y >= -0.32f) {
        gfx_pixel(b, c - 1, q - 7, 0);
        gfx_pixel(b, c + 1, q - 7, 0);
    }
}

// Goalkeeper handling layouts, picked by variant_b: 4, 2, 1, 3 or 5, and any other value. The
// mirror sign comes from handling_dir, with 0 counting as +1. Every hand is a small block of
// colour 255.
static void low_keeper(uint8_t* b, int x, int y, const zv_figure_pose* p, const zv_figure_look* k)
{
    int e = p->handling_dir < 0.0f ? -1 : 1;
    int v = p->variant_b;
    // Standing with both arms straight up to hands at rows g-21..g-19 and one knee raised. Nothing
    // in this layout is mirrored by e.
    if (v == 4) {
        int g = y - k->lift;
        zv_rndr_limb2(b, x - 2, g - 6, x - 3, g - 3, x - 2, g, k->dark_shorts, p->col_skin,
                      k->dark_socks);
        zv_rndr_limb2(b, x + 2, g - 6, x + 5, g - 7, x + 3, g - 3, p->col_shorts, p->col_skin,
                      p->col_socks);
        low_fill(b, x - 2, g - 8, x + 2, g - 5, p->col_shorts);
        low_fill(b, x - 3, g - 13, x + 3, g - 8, p->col_body);
        low_fill(b, x - 2, g - 13, x + 2, g - 13, p->col_trim);
        low_fill(b, x - 2, g - 16, x + 2, g - 13, p->col_skin);
        low_fill(b, x - 2, g - 17, x + 2, g - 15, p->col_hair);
        low_line(b, x - 3, g - 12, x - 3, g - 19, p->col_body);
        low_line(b, x + 3, g - 12, x + 3, g - 19, k->dark_body);
        low_fill(b, x - 4, g - 21, x - 2, g - 19, 255);
        low_fill(b, x + 2, g - 21, x + 4, g - 19, 255);
    } else if (v == 2) {
        int r = y - k->lift - 5;
        low_line(b, x - 2 * e, r + 2, x - 5 * e, r + 5, p->col_shorts);
        low_line(b, x - 5 * e, r + 5, x - 7 * e, r + 3, p->col_socks);
        gfx_pixel(b, x - 7 * e, r + 3, 0);
        low_line(b, x - e, r + 1, x - 5 * e, r + 2, k->dark_socks);
        gfx_pixel(b, x - 6 * e, r + 2, 0);
        low_fill(b, x - 3 * e, r - 1, x, r + 2, p->col_shorts);
        low_fill(b, x - e, r - 4, x + 4 * e, r, p->col_body);
        low_fill(b, x, r - 4, x + 3 * e, r - 4, p->col_trim);
        low_fill(b, x + 3 * e, r - 6, x + 5 * e, r - 3, p->col_skin);
        low_fill(b, x + 3 * e, r - 7, x + 5 * e, r - 6, p->col_hair);
        low_line(b, x + 4 * e, r - 4, x + 8 * e, r - 8, p->col_body);
        low_fill(b, x + 8 * e, r - 9, x + 9 * e, r - 7, 255);
        low_line(b, x + 3 * e, r - 1, x + 8 * e, r - 3, k->dark_body);
        low_fill(b, x + 8 * e, r - 4, x + 9 * e, r - 2, 255);
    } else if (v == 1) {
        int a = y - k->lift / 2;
        low_line(b, x - 3 * e, a - 2, x - 8 * e, a - 1, k->dark_socks);
        gfx_pixel(b, x - 9 * e, a - 1, 0);
        low_line(b, x - 2 * e, a - 3, x - 6 * e, a - 4, p->col_socks);
        gfx_pixel(b, x - 7 * e, a - 4, 0);
        low_fill(b, x - 4 * e, a - 4, x - e, a - 1, p->col_shorts);
        low_fill(b, x - e, a - 4, x + 4 * e, a - 1, p->col_body);
        low_fill(b, x, a - 4, x + 3 * e, a - 4, p->col_trim);
        low_fill(b, x + 3 * e, a - 6, x + 6 * e, a - 3, p->col_skin);
        low_fill(b, x + 4 * e, a - 7, x + 6 * e, a - 6, p->col_hair);
        low_line(b, x + 4 * e, a - 3, x + 9 * e, a - 2, p->col_body);
        low_fill(b, x + 4 * e, a - 1, x + 9 * e, a - 1, k->dark_body);
        low_fill(b, x + 9 * e, a - 3, x + 10 * e, a - 1, 255);
        gfx_pixel(b, x - 5 * e, a, k->spray);
        gfx_pixel(b, x + 7 * e, a, k->spray);
    } else if (v == 3 || v == 5) {
        int a = y - k->lift / 2;
        // In the high layout the leg points straight out and the hands go higher: with a = 100,
        // the hands are at row 90, otherwise at row 93.
        int high = v == 5;
        low_line(b, x - e, a - 3, x - 4 * e, a, k->dark_shorts);
        low_fill(b, x - 4 * e, a, x - 7 * e, a, k->dark_socks);
        gfx_pixel(b, x - 8 * e, a, 0);
        low_line(b, x + e, a - 3, x + 5 * e, a - 1, p->col_shorts);
        if (high) {
            low_fill(b, x + 5 * e, a - 1, x + 8 * e, a - 1, p->col_socks);
            low_fill(b, x + 8 * e, a - 2, x + 9 * e, a, 0);
        } else {
            low_line(b, x + 5 * e, a - 1, x + 8 * e, a - 3, p->col_socks);
            low_fill(b, x + 8 * e, a - 4, x + 9 * e, a - 2, 0);
        }
        low_fill(b, x - 2, a - 5, x + 2, a - 2, p->col_shorts);
        low_fill(b, x - 3, a - 10, x + 3, a - 5, p->col_body);
        low_fill(b, x - 2, a - 10, x + 2, a - 10, p->col_trim);
        low_fill(b, x - 2, a - 13, x + 2, a - 10, p->col_skin);
        low_fill(b, x - 2, a - 14, x + 2, a - 12, p->col_hair);
        int hand_row = high ? a - 10 : a - 7;
        low_line(b, x - 3, a - 9, x - 8, hand_row, p->col_body);
        low_line(b, x + 3, a - 9, x + 8, hand_row, k->dark_body);
        low_fill(b, x - 9, hand_row - 1, x - 8, hand_row + 1, 255);
        low_fill(b, x + 8, hand_row - 1, x + 9, hand_row + 1, 255);
    } else {
        int r = y - k->lift - 5;
        low_line(b, x - 2 * e, r + 1, x - 5 * e, r + 3, p->col_shorts);
        low_line(b, x - 5 * e, r + 3, x - 8 * e, r + 1, p->col_socks);
        gfx_pixel(b, x - 8 * e, r + 1, 0);
        low_line(b, x - 2 * e, r, x - 7 * e, r - 1, k->dark_socks);
        gfx_pixel(b, x - 8 * e, r - 1, 0);
        low_fill(b, x - 4 * e, r - 2, x - e, r + 1, p->col_shorts);
        low_fill(b, x - e, r - 2, x + 4 * e, r + 1, p->col_body);
        low_fill(b, x, r - 2, x + 3 * e, r - 2, p->col_trim);
        low_fill(b, x + 3 * e, r - 4, x + 6 * e, r - 1, p->col_skin);
        low_fill(b, x + 4 * e, r - 5, x + 6 * e, r - 4, p->col_hair);
        low_line(b, x + 4 * e, r - 2, x + 9 * e, r - 3, p->col_body);
        low_line(b, x + 4 * e, r, x + 9 * e, r + 1, k->dark_body);
        low_fill(b, x + 9 * e, r - 4, x + 10 * e, r - 2, 255);
        low_fill(b, x + 9 * e, r, x + 10 * e, r + 2, 255);
    }
}

void zv_rndr_figure_low(uint8_t* buffer, int x, int y, const zv_figure_pose* pose,
                        const zv_figure_look* look)
{
    // Does nothing when any of the three pointers is null.
    if (!buffer || !pose || !look)
        return;
    switch (pose->pose_kind) {
    case 3: low_slide(buffer, x, y, pose, look); break;
    case 8: low_ground(buffer, x, y, pose, look); break;
    case 9: low_getup(buffer, x, y, pose, look); break;
    // Every pose_kind other than 3, 8 or 9 falls through to a goalkeeper layout, so routing
    // another kind here draws one.
    default: low_keeper(buffer, x, y, pose, look); break;
    }
}
