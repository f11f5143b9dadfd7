// radar.cpp -- the pitch radar in the bottom-right corner: the whole pitch shrunk onto the
// radar image with a dot for every player, the referee and the ball.
#include "game/present/hud.h"
#include "game/present/toolkit.h"
#include "game/present/ui_images.h"
#include "game/sim/match.h"

// The radar box; dots are kept inside its outline.
constexpr int RADAR_X0 = 274, RADAR_Y0 = 172, RADAR_X1 = 315, RADAR_Y1 = 235;

static void radar_dot(uint8_t* buffer, float x, float y, int colour)
{
    int rx = (int)((x - 84.0f) * 0.05967742f);
    int ry = (int)((y - 92.0f) * 0.060204078f);
    int x0 = 276 + rx, y0 = 174 + ry;
    int x1 = x0 + 1, y1 = y0 + 1;
    x0 = x0 < RADAR_X0 + 1 ? RADAR_X0 + 1 : x0;
    y0 = y0 < RADAR_Y0 + 1 ? RADAR_Y0 + 1 : y0;
    x1 = x1 > RADAR_X1 - 1 ? RADAR_X1 - 1 : x1;
    y1 = y1 > RADAR_Y1 - 1 ? RADAR_Y1 - 1 : y1;
    if (x0 <= x1 && y0 <= y1)
        gfx_fill_rect(buffer, x0, y0, x1, y1, colour);
}

void zv_hud_radar(uint8_t* buffer, const zv_match* match, float ui_time)
{
    if (!buffer || !match || !match->opt_radar)
        return;
    const zv_sprite* image = zv_sprite_get(ZV_SPR_RADAR);
    if (image && image->pixels) {
        zv_sprite_blit(buffer, RADAR_X0, RADAR_Y0, image, 0);
        gfx_draw_frame(buffer, RADAR_X0, RADAR_Y0, RADAR_X1, RADAR_Y1, 255);
    } else {
        gfx_fill_rect(buffer, RADAR_X0, RADAR_Y0, RADAR_X1, RADAR_Y1, 36);
        gfx_draw_frame(buffer, RADAR_X0, RADAR_Y0, RADAR_X1, RADAR_Y1, 255);
        gfx_fill_rect(buffer, 275, 204, 314, 204, 240);
    }
    for (int t = 0; t < 2; t++)
        for (int s = 0; s < ZV_TEAM_PLAYERS; s++) {
            const zv_match_player* p = &match->teams[t].players[s];
            if (p->off_pitch)
                continue;
            radar_dot(buffer, p->x, p->y, s == 0 ? match->teams[t].keeper_kit : match->teams[t].kit[0]);
        }
    radar_dot(buffer, match->ref_x, match->ref_y, match->referee_mode ? 88 : 0);
    radar_dot(buffer, match->ball_x, match->ball_y, ((int)(ui_time * 10.0f) & 1) ? 121 : 255);
}
