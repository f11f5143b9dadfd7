// lighting.cpp -- the match lighting's record and switches. The light rows, maps and shading
// loop are not in this build: the record keeps its clear-day defaults and the time class of
// the fixture, and every query reports the plain table path without the two-pixel table.
#include "game/present/lighting.h"

#include "engine/video/palette.h"
#include "game/sim/match.h"

static zv_match_light light_record;
static int light_option = 1;
static int light_initialised;
static int light_lowmem;

void zv_light_init()
{
    if (light_initialised)
        return;
    light_record = zv_match_light{};
    light_record.enabled = light_option;
    light_record.shadow_off_x = 2;
    light_record.shadow_off_y = 1;
    light_record.shadow_slope_x = 0.3f;
    light_record.shadow_slope_y = 0.18f;
    light_record.shadow_table = pal_get()->shade_tables[0][9];
    light_initialised = 1;
}

void zv_light_setup_match(const zv_match* match, int stadium_tier)
{
    (void)stadium_tier;
    zv_light_init();
    int hour = match ? match->kickoff_hour : 15;
    light_record.enabled = light_option;
    light_record.weather = match ? match->weather : 0;
    light_record.hour = hour;
    light_record.night = hour > 18;
    light_record.dusk = hour == 17 || hour == 18;
}

const zv_match_light* zv_light_get()
{
    zv_light_init();
    return &light_record;
}

void zv_light_shutdown() { light_initialised = 0; }

void zv_light_set_enabled(int on)
{
    light_option = on != 0;
    light_record.enabled = light_option;
}

int zv_light_enabled() { return light_option; }
void zv_light_set_lowmem(int on) { light_lowmem = on != 0; }
int zv_light_has_pair_lut() { return 0; }
int zv_light_jit_active() { return 0; }
