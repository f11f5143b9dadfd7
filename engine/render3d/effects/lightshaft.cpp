// lightshaft.cpp -- light shafts: a fan of rays from each light's screen position, walked
// pixel by pixel, brightening each pixel once per light and fading along the ray.
#include "engine/render3d/effects/lightshaft.h"

#include <cstring>

#include "engine/math/fixed.h"
#include "engine/video/palette.h"
#include "engine/video/vga.h"

constexpr int SHAFT_MIN_RAYS = 64;
constexpr int SHAFT_MAX_RAYS = 2048;
constexpr int SHAFT_FIRST_SAMPLE = 8;   // rays start this far from the light

static uint32_t shaft_visited[(VGA_WIDTH * VGA_BUFFER_HEIGHT + 31) / 32];
static const int32_t shaft_dither[4] = {0, 0xC000, 0x8000, 0x4000};

void lightshaft_render(uint8_t* dest, int light_count, const vec2* positions,
                       const int32_t* depths, int32_t ray_length)
{
    if (light_count <= 0 || ray_length <= 0 || !dest || !positions || !depths)
        return;
    int width = vga_width(), height = vga_height();
    const uint16_t* zbuf = vga_depth_buffer();
    const pal_tables* pal = pal_get();
    int32_t length = ray_length >> 16;
    int rays = 6 * length;
    if (rays > SHAFT_MAX_RAYS)
        rays = SHAFT_MAX_RAYS;
    if (rays < SHAFT_MIN_RAYS)
        rays = SHAFT_MIN_RAYS;
    int32_t angle_step = (int32_t)(((int64_t)411774 << 16) / rays);   // 16.16 of Q16 radians
    int32_t fade = fx_sdiv(FX_ONE, ray_length);
    for (int l = 0; l < light_count; l++) {
        int32_t lx = positions[l].x >> 16, ly = positions[l].y >> 16;
        if (lx < -length || lx >= width + length || ly < -length || ly >= height + length)
            continue;
        memset(shaft_visited, 0, sizeof shaft_visited);
        // Signed: a light behind the camera has a negative value, so that every stored
        // depth, even a cleared one, stands in front of it and ends the ray at once.
        int32_t r = fx_sdiv(FX_ONE, depths[l]);
        int32_t light_depth = r > 2097120 ? 65535 : r >> 5;
        for (int k = 0; k < rays; k++) {
            int32_t angle = (int32_t)(((int64_t)k * angle_step) >> 16);
            int32_t dx = fx_cos(angle), dy = fx_sin(angle);
            int32_t px = positions[l].x + SHAFT_FIRST_SAMPLE * dx;
            int32_t py = positions[l].y + SHAFT_FIRST_SAMPLE * dy;
            int32_t intensity = FX_ONE;
            int last = -1;
            for (int s = SHAFT_FIRST_SAMPLE; s < length; s++, px += dx, py += dy) {
                int x = px >> 16, y = py >> 16;
                if (x < 0 || x >= width || y < 0 || y >= height)
                    continue;
                int at = y * width + x;
                if (zbuf && (int32_t)zbuf[y * VGA_WIDTH + x] > light_depth)
                    break;   // something nearer than the light blocks the ray
                if (at != last && !(shaft_visited[at >> 5] & (1u << (at & 31)))) {
                    shaft_visited[at >> 5] |= 1u << (at & 31);
                    int32_t level = 31 * intensity + shaft_dither[2 * (y & 1) + (x & 1)];
                    level = fx_clamp_b(level, 0, 31 * FX_ONE);
                    uint8_t* p = dest + y * VGA_WIDTH + x;
                    *p = pal->brighten_ramp[level >> 16][*p];
                }
                last = at;
                intensity -= fade;
                if (intensity <= 0)
                    break;
            }
        }
    }
}
