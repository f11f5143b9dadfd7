// sky_draw.cpp -- the sky passes behind the world: the colour gradient with the sun's glow,
// the star field, the sun and moon sprites and the scrolling picture layers.
#include <cstring>

#include "engine/core/console.h"
#include "engine/math/fixed.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/effects/sprite.h"
#include "engine/render3d/sky/sky.h"
#include "engine/render3d/sky/tod.h"
#include "engine/video/camera.h"
#include "engine/video/draw2d.h"
#include "engine/video/fog.h"
#include "engine/video/palette.h"
#include "engine/video/vga.h"

// Draws the sky behind the world into an 8-bit frame with row stride VGA_WIDTH, with every pass
// limited to the rows and column spans of a clip span buffer. The gradient, stars, sun or moon
// sprite and textured layers all read the day clock. Its angle places the sun and moon on a circle
// around the camera, and its night level decides whether stars show and how dark the layers are.
// Fog replaces the gradient with one flat colour. sky_bodies_set stores the sprites and fills the
// star table, and no pass tests depth, so the caller's order of passes decides what covers what.
constexpr int SKY_FOG_COLOUR = 235;
constexpr int SKY_STAR_COLOUR = 123;
constexpr int SKY_DAY_LEAN = 95;     // the sun's glow and the day-side horizon lean to it
constexpr int SKY_NIGHT_LEAN = 68;
// Pitch is clamped to this (about 1.4 radians) before fx_tan, so the horizon shift stays finite
// near straight up or down.
constexpr int32_t SKY_PITCH_LIMIT = 91750;
constexpr int32_t SKY_BODY_DISTANCE = 200;

static const tex_slot* sky_sun_sprite;
static const tex_slot* sky_moon_sprite;
// Camera-relative star offsets of length 201.0, filled by sky_bodies_set.
static vec4 sky_stars[SKY_STARS];

// The rows a pass may draw: first and end (exclusive).
static void sky_rows(const clip_span_buffer* clip, int* first, int* end)
{
    *first = clip->top > 0 ? clip->top : 0;
    // Clamped to both the screen height and the span buffer's size, so clip->left[y] and
    // clip->right[y] are always read in range.
    int rows = vga_height() < CLIPSPAN_ROWS ? vga_height() : CLIPSPAN_ROWS;
    *end = clip->bottom < rows ? clip->bottom : rows;
}

// A row's columns: the right limit is exclusive, as for the rasteriser.
static int sky_row_columns(const clip_span_buffer* clip, int y, int* x0, int* x1)
{
    *x0 = clip->left[y] >> 16;
    if (*x0 < 0)
        *x0 = 0;
    *x1 = (clip->right[y] - 1) >> 16;
    // Right limits are 16.16 and exclusive, so a right limit of 100 << 16 gives a last column of
    // 99.
    if (*x1 > VGA_WIDTH - 1)
        *x1 = VGA_WIDTH - 1;
    // False when the span is empty after clamping, for example when right is at or left of left.
    return *x1 >= *x0;
}

// Paints every clipped row with one colour; used for the fog sky.
static void sky_fill_rows(uint8_t* dest, const clip_span_buffer* clip, int colour)
{
    int first, end;
    sky_rows(clip, &first, &end);
    for (int y = first; y < end; y++) {
        int x0, x1;
        if (sky_row_columns(clip, y, &x0, &x1))
            draw_hline(dest, y, x0, x1, colour);
    }
}

// One palette index towards target, never past it.
static int sky_step_towards(int colour, int target)
{
    if (colour < target)
        return colour + 1;
    if (colour > target)
        return colour - 1;
    return colour;
}

// Puts the sun (sign 1) or the moon (sign -1) 200.0 from the camera, on opposite sides of the
// circle in x and y. The return value is cos(angle), which is positive while the sun is above.
static int sky_body_point(const engine_camera* camera, int sign, vec4* point)
{
    int32_t angle = tod_get_angle();
    int32_t c = fx_cos(angle), s = fx_sin(angle);
    point->x = camera->position.x - sign * SKY_BODY_DISTANCE * s;
    point->y = camera->position.y + sign * SKY_BODY_DISTANCE * c;
    point->z = camera->position.z;
    point->w = FX_ONE;
    return c;
}

void sky_draw_gradient(uint8_t* dest, const engine_camera* camera, const clip_span_buffer* clip)
{
    if (!dest || !clip)
        return;
    // With fog on, the flat fog colour replaces the gradient even when the clock is disabled. With
    // the clock off and no fog, nothing is drawn.
    if (!tod_is_enabled() || fog_enabled()) {
        if (fog_enabled())
            sky_fill_rows(dest, clip, SKY_FOG_COLOUR);
        return;
    }
    int32_t top = tod_sky_top_colour();
    int32_t horizon = tod_sky_horizon_colour();
    int first, end;
    sky_rows(clip, &first, &end);
    int glow = 0;
    int32_t sun_row = -1, half = 0;
    if (camera) {
        int32_t angle = tod_get_angle();
        int32_t c = fx_cos(angle), s = fx_sin(angle);
        int32_t yaw_sin = fx_sin(camera->yaw);
        // By day the horizon colour leans towards SKY_DAY_LEAN by a Q16 weight w, which is
        // -sin(angle) times sin(yaw) and matches the sign of the sun's x offset. At night +sin is
        // used, the moon's side, and the lean target is SKY_NIGHT_LEAN.
        if (c > 0) {
            int32_t w = (int32_t)(((int64_t)-s * yaw_sin) >> 16);
            if (w > 0)
                horizon += (int32_t)(((int64_t)(SKY_DAY_LEAN - horizon) * w) >> 16);
        } else {
            int32_t w = (int32_t)(((int64_t)s * yaw_sin) >> 16);
            if (w > 0)
                horizon += (int32_t)(((int64_t)(SKY_NIGHT_LEAN - horizon) * w) >> 16);
        }
        // tod_update makes sun_dir zero whenever cos is not positive, so the glow is only set up
        // by day.
        if (tod_sun_dir().y > 0) {
            vec4 sun, view;
            sky_body_point(camera, 1, &sun);
            camera_to_view(camera, &sun, &view);
            if (view.z > camera->near) {
                vec2 screen;
                camera_project(camera, &view, &screen);
                sun_row = screen.y >> 16;
                int drawn = end - first;
                // Half-height of the glow band: 8 rows for short spans, otherwise a quarter of the
                // drawn rows (200 rows give 50).
                half = drawn <= 31 ? 8 : drawn / 4;
                glow = 1;
            }
        }
    }
    // Q16 fraction per row, so v goes from 0 at the top to about (horizon - top) whole steps at
    // the bottom.
    int32_t step = 65536 / vga_height();
    int32_t sun_y = tod_sun_dir().y;
    for (int y = first; y < end; y++) {
        int32_t v = y * step * (horizon - top);
        int colour = top + (v >> 16);
        // The fraction left after the whole steps is dithered against 0.75 on odd rows and 0.25 on
        // even rows. With height 200, y 100 and a span of 18, v is 588600: 8 whole steps, and a
        // fraction of 64312 beats 0xC000, so the row gets top + 9.
        int32_t threshold = (y & 1) ? 0xC000 : 0x4000;
        if ((v & 0xFFFF) > threshold)
            colour = sky_step_towards(colour, horizon);
        if (glow && sun_row >= 0) {
            int32_t d = y - sun_row;
            if (d < 0)
                d = -d;
            if (d < half) {
                // Q16 weight that is 1.0 at the sun's row and falls to 0 at half rows away, then
                // scaled by the sun's height. At noon on the sun's row, u is a whole (95 -
                // colour), so the row becomes SKY_DAY_LEAN.
                int32_t k = ((half - d) << 16) / half;
                k = (int32_t)(((int64_t)k * sun_y) >> 16);
                int32_t u = k * (SKY_DAY_LEAN - colour);
                colour += u >> 16;
                if ((u & 0xFFFF) > threshold)
                    colour = sky_step_towards(colour, SKY_DAY_LEAN);
            }
        }
        int x0, x1;
        if (sky_row_columns(clip, y, &x0, &x1))
            draw_hline(dest, y, x0, x1, colour & 0xFF);
    }
}

void sky_bodies_set(const tex_slot* sun, const tex_slot* moon)
{
    sky_sun_sprite = sun;
    sky_moon_sprite = moon;
    // The fixed seed and LCG give the same star field on every call.
    uint32_t r = 23100;
    for (int i = 0; i < SKY_STARS; i++) {
        r = r * 1103515245u + 12345u;
        // Azimuth covers a full turn in Q16 radians.
        int32_t azimuth = (int32_t)(r % 411775u);
        r = r * 1103515245u + 12345u;
        // Elevation runs from about 0.05 to 1.55 radians, so every star is above the horizon and
        // none is straight overhead.
        int32_t elevation = (int32_t)(r % 98000u) + 3276;
        int32_t ce = fx_cos(elevation);
        // The unit direction (cos e sin a, sin e, cos e cos a) is scaled to radius 201.0.
        sky_stars[i].x = (int32_t)(((int64_t)ce * fx_sin(azimuth)) >> 16) * 201;
        sky_stars[i].y = fx_sin(elevation) * 201;
        sky_stars[i].z = (int32_t)(((int64_t)ce * fx_cos(azimuth)) >> 16) * 201;
        sky_stars[i].w = FX_ONE;
    }
}

void sky_draw_stars(uint8_t* dest, const engine_camera* camera, const clip_span_buffer* clip)
{
    // Stars show only when the night level is 10 or more.
    if (!dest || !camera || !clip || !tod_is_enabled() || tod_sky_night_level() <= 9)
        return;
    int first, end;
    sky_rows(clip, &first, &end);
    int16_t xs[SKY_STARS], ys[SKY_STARS];
    int count = 0;
    // Each star is offset from the camera position, so the field moves with the camera and only
    // turning shifts it.
    for (int i = 0; i < SKY_STARS; i++) {
        vec4 p = {camera->position.x + sky_stars[i].x, camera->position.y + sky_stars[i].y,
                  camera->position.z + sky_stars[i].z, FX_ONE};
        vec4 view;
        camera_to_view(camera, &p, &view);
        if (view.z < camera->near)
            continue;
        vec2 screen;
        camera_project(camera, &view, &screen);
        int x = screen.x >> 16, y = screen.y >> 16;
        // The row range is checked before clip->left[y] is read. The right limit is exclusive, as
        // in sky_row_columns.
        if (y < first || y >= end || x < (clip->left[y] >> 16) || x >= (clip->right[y] >> 16))
            continue;
        if (x < 0 || x >= VGA_WIDTH)
            continue;
        xs[count] = (int16_t)x;
        ys[count] = (int16_t)y;
        count++;
    }
    // Writes are made in four passes, one for each value of x mod 4. All stars share one colour,
    // so the pixels set are the same as in a single pass.
    for (int residue = 0; residue < 4; residue++)
        for (int i = 0; i < count; i++)
            if ((xs[i] & 3) == residue)
                dest[ys[i] * VGA_WIDTH + xs[i]] = SKY_STAR_COLOUR;
}

void skybody_draw(uint8_t* dest, const engine_camera* camera, const clip_rect* clip,
                  const vec4* point, const tex_slot* sprite, int32_t* out_x, int32_t* out_y)
{
    if (!dest || !camera || !clip || !point || !sprite)
        return;
    vec4 view;
    camera_to_view(camera, point, &view);
    if (view.z < camera->near)
        return;
    vec2 screen;
    camera_project(camera, &view, &screen);
    // The Q16 screen position is reported before the size check, so callers get it even when
    // nothing is drawn.
    if (out_x)
        *out_x = screen.x;
    if (out_y)
        *out_y = screen.y;
    // Side length in pixels is focal/depth times 20. A focal length of 160 at depth 200 gives 0.8
    // × 20 = 16.
    int32_t size = (int32_t)(((int64_t)fx_div(camera->focal, view.z) * 20) >> 16);
    // A zero or negative size is logged and skipped instead of being passed to the scaler.
    if (size <= 0) {
        console_print("SkyBody scale: %d", size);
        return;
    }
    // Fog darkening follows the body's view depth.
    int fog = fog_enabled() ? fog_level(view.z) : 0;
    sprite_draw_scaled(dest, screen.x >> 16, screen.y >> 16, size, size, sprite, 0, 0, fog, clip,
                       0);
}

void sky_draw_sun_moon(uint8_t* dest, const engine_camera* camera, const clip_span_buffer* clip)
{
    if (!tod_is_enabled())
        return;
    if (!dest || !camera || !clip) {
        console_print("dst cam or clip null");
        return;
    }
    if (!sky_sun_sprite && !sky_moon_sprite) {
        console_print("sun or moon sprite null");
        return;
    }
    // The sprite is clipped to the span buffer's bounding rectangle, not to each row's span.
    clip_rect rect = clipspan_bounds(clip);
    vec4 sun, moon;
    int32_t c = sky_body_point(camera, 1, &sun);
    sky_body_point(camera, -1, &moon);
    int32_t x, y;
    // Only one body is drawn: the sun while cos is positive, the moon while it is negative, and
    // neither at exactly zero.
    if (sky_sun_sprite && c > 0)
        skybody_draw(dest, camera, &rect, &sun, sky_sun_sprite, &x, &y);
    else if (sky_moon_sprite && c < 0)
        skybody_draw(dest, camera, &rect, &moon, sky_moon_sprite, &x, &y);
}

static int32_t sky_pitch_shift(const engine_camera* camera)
{
    // tan(pitch) times focal is the Q16 number of rows the horizon moves from the centre row.
    int32_t pitch = fx_clamp_b(camera->pitch, -SKY_PITCH_LIMIT, SKY_PITCH_LIMIT);
    return (int32_t)(((int64_t)fx_tan(pitch) * camera->focal) >> 16);
}

int sky_horizon_row(const engine_camera* camera)
{
    // With no camera, the horizon is put at the screen height, below every row.
    if (!camera)
        return vga_height();
    return (sky_pitch_shift(camera) + camera->centre_y) >> 16;
}

void sky_draw_layers(uint8_t* dest, const engine_camera* camera, const clip_span_buffer* clip)
{
    if (!tod_is_enabled() || !dest || !camera || !clip)
        return;
    int first, end;
    sky_rows(clip, &first, &end);
    if (first >= end)
        return;
    int32_t h = sky_pitch_shift(camera);
    const pal_tables* pal = pal_get();
    uint8_t colours[256];
    // Night shading uses a row clamped to 0..31. A fog level from 1 to 31 puts the dark ramp on
    // top of that, and with neither the table maps each index to itself.
    int night = fx_clamp_b(tod_sky_night_level(), 0, 31);
    int fog = fog_enabled() ? fog_level(200 * FX_ONE) : 0;
    for (int i = 0; i < 256; i++) {
        if (fog >= 1 && fog <= 31)
            colours[i] = pal->pal_dark_ramp[fog][pal->shade_tables[0][night][i]];
        else if (tod_sky_night_level() > 0)
            colours[i] = pal->shade_tables[0][night][i];
        else
            colours[i] = (uint8_t)i;
    }
    // Non-zero means half horizontal resolution: each sampled texel fills two columns.
    int half_res = vga_get_option();
    int width = vga_width() < SKY_COLUMNS ? vga_width() : SKY_COLUMNS;
    // yaw is wrapped into one turn, 0..411773, and both column maps below rely on that.
    int32_t yaw = fx_wrap(camera->yaw, 411774);
    const int32_t* angles = sky_col_angle();
    const int16_t* offsets = sky_col_offset();
    int32_t columns[SKY_COLUMNS];
    for (int index = 0; index < SKY_LAYERS; index++) {
        const sky_layer* layer = sky_layer_get(index);
        if (!layer->visible || !layer->texture || !layer->texture->pixels)
            continue;
        int32_t tw = layer->texture->width, th = layer->texture->height;
        if (tw <= 0 || th <= 0)
            continue;
        // A layer's parallax scales the pitch shift, so a parallax of 0.5 moves the layer half as
        // far as the camera pitches.
        int32_t hl = layer->parallax == FX_ONE ? h
                                               : (int32_t)(((int64_t)h * layer->parallax) >> 16);
        int32_t horizon = (hl >> 16) + (camera->centre_y >> 16);
        // Texture row = screen row + shift, which puts texture row horizon_row (less v_offset) on
        // the layer's screen horizon.
        int32_t shift = layer->horizon_row - horizon - (layer->v_offset >> 16);
        // A 1280-wide layer shown once around pans by yaw over per-column offsets. Every other
        // layer maps each column's angle straight to a texel column.
        if (tw == 1280 && layer->repeat == 1) {
            // Pan in texels: a full turn of yaw is 1280 columns.
            int32_t p = (int32_t)(((int64_t)yaw * 1280 / 411774) % 1280);
            for (int x = 0; x < width; x++) {
                int i = x * 320 / vga_width();
                int32_t col = (offsets[(i > 319 ? 319 : i)] + p) % 1280;
                columns[x] = col < 0 ? col + 1280 : col;
            }
        } else {
            for (int x = 0; x < width; x++) {
                int i = x * 320 / vga_width();
                // Column angle, kept in 0..411773 even when the table's angle is negative.
                int32_t a = (yaw + angles[(i > 319 ? 319 : i)]) % 411774;
                if (a < 0)
                    a += 411774;
                // a × repeat × width over a turn: half a turn (205887) with repeat 2 on a 256-wide
                // texture gives column 256 mod 256 = 0.
                columns[x] = (int32_t)(((int64_t)a * layer->repeat * tw / 411774) % tw);
            }
        }
        uint8_t key = (uint8_t)layer->colour_key;
        for (int y = first; y < end; y++) {
            int32_t ty = y + shift;
            // Rows above first_row or past the texture's height are left for lower layers or
            // earlier passes.
            if (ty < layer->first_row || ty >= th)
                continue;
            int x0, x1;
            if (!sky_row_columns(clip, y, &x0, &x1))
                continue;
            // columns[] is filled only up to width, so the span must not run past it.
            if (x1 > width - 1)
                x1 = width - 1;
            const uint8_t* src = layer->texture->pixels + (int64_t)ty * tw;
            uint8_t* out = dest + y * VGA_WIDTH;
            // Texture rows above solid_row treat colour_key as see-through. Rows from solid_row
            // down overwrite every pixel.
            int keyed = ty < layer->solid_row;
            // Full-width rows, keyed or solid, have loops of their own: the sky's
            // largest cost after the meshes.
            if (!half_res && !keyed) {
                int x = x0;
                // Eight pixels gathered into one store.
                for (; x + 7 <= x1; x += 8) {
                    uint64_t eight = 0;
                    // The byte for x + 0 ends up lowest, so on a little-endian machine memcpy
                    // stores the eight pixels in screen order.
                    for (int k = 7; k >= 0; k--)
                        eight = eight << 8 | colours[src[columns[x + k]]];
                    memcpy(out + x, &eight, 8);
                }
                for (; x <= x1; x++)
                    out[x] = colours[src[columns[x]]];
                continue;
            }
            if (!half_res) {
                for (int x = x0; x <= x1; x++) {
                    uint8_t t = src[columns[x]];
                    if (t != key)
                        out[x] = colours[t];
                }
                continue;
            }
            // Half resolution samples every second column. On keyed rows a keyed texel leaves both
            // pixels of the pair untouched.
            for (int x = x0; x <= x1; x += 2) {
                uint8_t t = src[columns[x]];
                if (keyed && t == key)
                    continue;
                out[x] = colours[t];
                // Keeps the pair from writing past the span's last column.
                if (x < x1)
                    out[x + 1] = colours[t];
            }
        }
    }
}
