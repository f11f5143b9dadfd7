// camera.cpp -- the match camera: a critically damped spring on the view corner, stiffer the
// farther it has to go, with a dead zone and a screen box while following play.
#include "game/sim/camera.h"

#include <cmath>

#include "engine/math/flt.h"
#include "game/sim/match.h"

// Small errors are cut to a fifth, large ones shortened, so the view does not twitch.
static float dead_zone(float e, float zone, float cut)
{
    if (e >= zone)
        return e - cut;
    if (e <= -zone)
        return e + cut;
    return e * 0.2f;
}

void zv_camera_follow(zv_match* m, int play_follow, float target_x, float target_y, float lead_x,
                      float lead_y, float gain_x, float gain_y, float dt)
{
    if (!m)
        return;
    float k = flt_clamp(4.5f * dt, 0.0f, 1.0f);
    lead_x = flt_clamp(lead_x, -44.0f, 44.0f);
    lead_y = flt_clamp(lead_y, -38.0f, 38.0f);
    m->camera_look_x += k * (lead_x - m->camera_look_x);
    m->camera_look_y += k * (lead_y - m->camera_look_y);

    float wx = target_x - 160.0f + m->camera_look_x;
    float wy = target_y - 120.0f + m->camera_look_y;
    if (play_follow) {
        // The wanted corner is pulled 6 % toward the middle of its range.
        float ex = 0.94f * wx + 14.04f - m->camera_x;
        wx = m->camera_x + dead_zone(ex, 16.0f, 12.8f);
        float ey = wy - m->camera_y;
        wy = m->camera_y + dead_zone(ey, 12.0f, 9.6f);
        wx = flt_clamp(wx, target_x - 200.0f, target_x - 120.0f);
        wy = flt_clamp(wy, target_y - 148.0f, target_y - 92.0f);
    }
    wx = flt_clamp(wx, 0.0f, ZV_CAMERA_MAX_X);
    wy = flt_clamp(wy, 0.0f, ZV_CAMERA_MAX_Y);
    float ex = wx - m->camera_x, ey = wy - m->camera_y;

    float b = flt_clamp((sqrtf(ex * ex + ey * ey) - 32.0f) / 110.0f, 0.0f, 0.55f);
    float gx = gain_x * (1.0f + b), gy = gain_y * (1.0f + b);
    m->camera_vel_x += (gx * gx * ex - 2.0f * gx * m->camera_vel_x) * dt;
    m->camera_vel_y += (gy * gy * ey - 2.0f * gy * m->camera_vel_y) * dt;
    m->camera_x += m->camera_vel_x * dt;
    m->camera_y += m->camera_vel_y * dt;

    if (m->camera_x < 0.0f) {
        m->camera_x = 0.0f;
        if (m->camera_vel_x < 0.0f)
            m->camera_vel_x = 0.0f;
    } else if (m->camera_x > ZV_CAMERA_MAX_X) {
        m->camera_x = ZV_CAMERA_MAX_X;
        if (m->camera_vel_x > 0.0f)
            m->camera_vel_x = 0.0f;
    }
    if (m->camera_y < 0.0f) {
        m->camera_y = 0.0f;
        if (m->camera_vel_y < 0.0f)
            m->camera_vel_y = 0.0f;
    } else if (m->camera_y > ZV_CAMERA_MAX_Y) {
        m->camera_y = ZV_CAMERA_MAX_Y;
        if (m->camera_vel_y > 0.0f)
            m->camera_vel_y = 0.0f;
    }
}
