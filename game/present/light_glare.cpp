// light_glare.cpp -- the floodlight glare of night and dusk matches: a bright diamond with a
// tinted rim on each of the four lamps, and a beam leaning toward the pitch that fades out in
// a checkered pattern.
#include "game/present/lighting.h"

#include "engine/math/fixed.h"
#include "engine/video/palette.h"
#include "game/present/projection.h"
#include "game/sim/match.h"

void zv_light_floodlight_glare(uint8_t* buffer, const zv_match* match, int stadium_tier,
                               float ui_time)
{
    (void)stadium_tier;
    // Nothing is drawn without a buffer or a match, or while lighting is turned off.
    if (!buffer || !match || !zv_light_enabled())
        return;
    int hour = match->kickoff_hour;
    // Kick-off hours above 18 count as night and 17 or 18 as dusk; any earlier hour returns with
    // no glare.
    int night = hour > 18, dusk = hour == 17 || hour == 18;
    if (!night && !dusk)
        return;
    const pal_tables* pal = pal_get();
    // blink flips between 0 and 1 six times a second, so a night core alternates between
    // brightening by 12 and by 10 (ui_time 0.2 gives 1.2, blink 1, core 12); dusk stays at 6.
    int blink = (int)(ui_time * 6.0f) & 1;
    int core = night ? (blink ? 12 : 10) : 6;
    int tint_colour = night ? 93 : 125;
    const uint8_t* inner = pal->blend_tables[2][tint_colour];
    const uint8_t* outer = pal->blend_tables[3][tint_colour];
    int beam = night ? 34 : 20;
    int inner_limit = night ? 17 : 10;
    int full_limit = night ? 22 : 13;

    static const float lamps[4][2] = {{46, 50}, {742, 50}, {46, 1114}, {742, 1114}};
    for (int k = 0; k < 4; k++) {
        int sx = zv_project_x(lamps[k][0], lamps[k][1], match->camera_x, match->camera_y);
        int sy = zv_project_lamp_y(lamps[k][1], match->camera_y);
        // Lamps projected more than 48 pixels outside the 320 by 240 screen are skipped; nearer
        // ones still draw their on-screen part.
        if (sx < -48 || sx > 368 || sy < -48 || sy > 288)
            continue;
        for (int i = -5; i <= 3; i++) {
            int y = sy + i;
            if (y < 0 || y > 239)
                continue;
            for (int j = -8; j <= 8; j++) {
                int x = sx + j;
                // d counts vertical steps double, making a diamond: d up to 5 is brightened, 6..11
                // takes the inner tint (j 3, i -1 gives d 5).
                int d = (j < 0 ? -j : j) + 2 * (i < 0 ? -i : i);
                if (x < 0 || x > 319 || d > 11)
                    continue;
                uint8_t* p = buffer + y * 320 + x;
                *p = d <= 5 ? pal_brighten_lookup(*p, core * FX_ONE) : inner[*p];
            }
        }
        // Lamps 0 and 1 beam down the screen, 2 and 3 up; lamps 0 and 2 lean right, 1 and 3 left.
        int left = k == 0 || k == 2, far = k < 2;
        for (int b = 2; b <= beam; b++) {
            int y = far ? sy + b : sy - b;
            if (y < 0 || y > 239)
                continue;
            int centre = left ? sx + b + b / 2 : sx - b - b / 2;
            // The beam widens with distance: at b 8 it is centred 12 pixels across from the lamp,
            // 5 either side.
            int half = (b >> 2) + 3;
            int x0 = centre - half < 0 ? 0 : centre - half;
            int x1 = centre + half > 319 ? 319 : centre + half;
            const uint8_t* tint = b < inner_limit ? inner : outer;
            for (int x = x0; x <= x1; x++) {
                // Past full_limit, pixels where x and b differ in parity are skipped, giving the
                // checkered fade.
                if (b > full_limit && ((x ^ b) & 1))
                    continue;
                uint8_t* p = buffer + y * 320 + x;
                *p = tint[*p];
            }
        }
    }
}
