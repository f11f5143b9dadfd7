// lighting.h -- the match lighting: its record (time class, shadows), start-up, per-fixture
// set-up, the lighting pass with the floodlight glare, and the queries the boot screen and the
// benchmark name the shading mode by.
#pragma once
#include <cstdint>

struct zv_match;

struct zv_match_light {
    int32_t enabled;
    int32_t shader_in_use;     // the generated shading loop is used
    int32_t night;             // kick-off hour above 18
    int32_t dusk;              // kick-off hour 17 or 18
    int32_t weather;
    int32_t hour;
    int32_t shadow_off_x;      // screen pixels for figures, world units for the ball
    int32_t shadow_off_y;
    float shadow_slope_x;      // ball shadow shift per unit of ball height
    float shadow_slope_y;
    const uint8_t* shadow_table;
    int32_t map_active;
};

void zv_light_init();
void zv_light_setup_match(const zv_match* match, int stadium_tier);
const zv_match_light* zv_light_get();
void zv_light_shutdown();
void zv_light_set_enabled(int on);
int zv_light_enabled();
// Forbids the two-pixel table; call before zv_light_init.
void zv_light_set_lowmem(int on);
int zv_light_has_pair_lut();
int zv_light_jit_active();

// Lights the finished frame from the level map of the fixture; of the three renderer row
// tables only the inverse scale is read.
void zv_light_apply(uint8_t* buffer, float camera_x, float camera_y, const float* row_world_dy,
                    const float* row_scale, const int32_t* row_inv_scale_fx);
// The four floodlights' halos and beams at night and at dusk; the tier is not used.
void zv_light_floodlight_glare(uint8_t* buffer, const zv_match* match, int stadium_tier,
                               float ui_time);
