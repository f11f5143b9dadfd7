// fk_aim.cpp -- the free-kick aim guide: the dotted flight path drawn into the scene for the
// chosen kick type, curl and aim, and the panel with the kick types, power bar and key help.
#include <cmath>

#include "game/present/hud.h"
#include "game/present/projection.h"
#include "game/present/toolkit.h"
#include "game/sim/match.h"

// Draws the free-kick aim preview for a human-controlled restart team (control 0). Nine dots are
// sampled along a curved path from the restart spot, projected through the camera and raised by a
// height profile for the kick type. A panel then shows the kick-type buttons or an indirect note,
// the power bar and the key help. Nothing is drawn in referee mode or when restart_team is outside
// 0..1. This label array is indexed by the kick type, which falls back to 0 outside 0..3.
static const char* const fk_type_labels[4] = {"1:CURL", "2:DIP", "3:DRIVEN", "4:PASS"};

void zv_hud_free_kick_aim(uint8_t* buffer, const zv_match* match, float ui_time)
{
    if (!buffer || !match || match->referee_mode)
        return;
    int t = match->restart_team;
    if (t < 0 || t > 1 || match->teams[t].control != 0)
        return;
    float x = match->restart_x, y = match->restart_y;
    int dir = match->teams[t].direction >= 0 ? 1 : -1;
    int on_goal = match->fk_direct != 0;
    int type = match->fk_kick_type >= 0 && match->fk_kick_type <= 3 ? match->fk_kick_type : 0;
    int charging = match->fk_stage == 1;
    float angle, length;
    // A direct kick aims at the goal point (394, 1072) or (394, 92) chosen by direction. An
    // indirect kick aims straight along direction, since atan2(±160, 0) is ±π/2. fk_aim is added
    // in both cases.
    if (on_goal) {
        float goal_y = dir > 0 ? 1072.0f : 92.0f;
        angle = std::atan2(goal_y - y, 394.0f - x) + match->fk_aim;
        length = 150.0f;
    } else {
        angle = std::atan2(160.0f * (float)dir, 0.0f) + match->fk_aim;
        length = 135.0f;
    }
    float curl = match->fk_curl;
    float bend;
    // With curl type and curl magnitude at most 0.1, the bend defaults to +20 or -20 depending on
    // which side of x = 394 the spot lies.
    if (type == 0)
        bend = std::fabs(curl) > 0.1f ? 26.0f * curl : x < 394.0f ? 20.0f : -20.0f;
    else
        bend = 8.0f * curl;
    float sa = std::sin(angle), ca = std::cos(angle);
    int odd = (int)(8.0f * ui_time) & 1;
    // r steps through 1/9..1. k = (int)(128·r) indexes zv_sin256, for example i = 9 gives 127.99,
    // which truncates to 127.
    for (int i = 1; i <= 9; i++) {
        float r = 0.111111f * (float)i;
        int k = (int)(128.0f * r) & 255;
        float u;
        if (type == 0)
            u = 24.0f * zv_sin256[k];
        else if (type == 1)
            u = 34.0f * (1.0f - r / 4.0f) * zv_sin256[k];
        else if (type == 2)
            u = 3.0f * r + 2.0f;
        else
            u = 14.0f * zv_sin256[k];
        // The forward part grows with r·length along the aim, and the sideways part grows with
        // r²·bend, so the curve bends most near the end.
        float wx = x - r * r * bend * sa + r * length * ca;
        float wy = y + r * r * bend * ca + r * length * sa;
        int sx = zv_project_x(wx, wy, match->camera_x, match->camera_y);
        int sy = zv_project_y(wy, u, match->camera_y);
        gfx_fill_rect(buffer, sx - 1, sy - 1, sx + 1, sy + 1, 0);
        if (sx >= 0 && sx <= 319 && sy >= 0 && sy <= 239)
            gfx_fill_rect(buffer, sx, sy, sx, sy, i == 9 || (charging && odd) ? 121 : 255);
    }
    zv_ui_panel_dark(buffer, 14, 174, 306, 214, 117, 71);
    if (on_goal) {
        for (int k = 0; k < 4; k++) {
            int bx = 20 + 71 * k, sel = k == type;
            gfx_fill_rect(buffer, bx, 178, bx + 67, 189, sel ? 81 : 227);
            gfx_draw_frame(buffer, bx, 178, bx + 67, 189, sel ? 121 : 240);
            gfx_text5(buffer, bx + 5, 181, fk_type_labels[k], sel ? 121 : 247);
        }
    } else {
        gfx_text5(buffer, 24, 180, "INDIRECT / DEEP FREE KICK (TAP:PASS HOLD:CROSS)", 121);
    }
    gfx_text5(buffer, 22, 194, "PWR:", 255);
    gfx_fill_rect(buffer, 50, 194, 190, 200, 227);
    gfx_draw_frame(buffer, 50, 194, 190, 200, 247);
    float power = match->fk_power;
    // Bar width is power × 138 pixels, for example 0.5 fills to x = 120. Below 0.02 no fill is
    // drawn.
    if (power > 0.02f)
        gfx_fill_rect(buffer, 51, 195, 51 + (int)(power * 138.0f), 199,
                      power > 0.88f ? 143 : power > 0.5f ? 121 : 50);
    if (charging)
        gfx_text5(buffer, 198, 194, "RELEASE TO STRIKE!", 121);
    else
        gfx_text5(buffer, 198, 194, "HOLD FIRE:SHOOT", 88);
    gfx_text5(buffer, 22, 204, "L/R:AIM & CURL   U/D or 1-4:TYPE", 247);
}
