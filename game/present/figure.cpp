// figure.cpp -- the figure renderer: derived colours and measures, the ground shadow, the
// choice of pose layout, and the upright figure (standing, running, sprinting, kicking,
// airborne, off balance) built from a skeleton of hips, shoulders, knees, feet and hands.
#include "game/present/figure.h"

#include <cmath>

#include "game/present/lighting.h"
#include "game/present/projection.h"
#include "game/present/toolkit.h"

// Renders one figure at a screen ground point. zv_rndr_figure first derives a look: shaded
// colours, hand and spray colours, a facing sign s of -1, 0 or 1, and a pixel lift from height. It
// then draws the ground shadow and sends pose kinds 3, 4, 8 and 9 to zv_rndr_figure_low and every
// other kind to figure_upright. figure_upright computes the foot, hip and shoulder rows and fills
// a figure_joints for the chosen layout. It then paints the back limbs, shorts, front leg, torso,
// front arm and head in that order, so nearer parts overdraw farther ones.
struct figure_point {
    int x, y;
};

// The joints of one upright figure.
struct figure_joints {
    figure_point lknee, lfoot, rknee, rfoot;
    figure_point lelbow, lhand, relbow, rhand;
};

// Clamps a lean offset to ±3 pixels so the shoulders and head never drift far from the hips.
static int figure_clamp3(int v)
{
    return v < -3 ? -3 : v > 3 ? 3 : v;
}

// A segment, or a one-row fill when both ends share a row.
static void figure_segment(uint8_t* buffer, int x0, int y0, int x1, int y1, int colour)
{
    if (y0 == y1)
        gfx_fill_rect(buffer, x0, y0, x1, y1, colour);
    else
        gfx_line(buffer, x0, y0, x1, y1, colour);
}

// Draws a two-segment limb and re-plots each joint, so even a zero-length segment leaves a visible
// pixel.
void zv_rndr_limb(uint8_t* buffer, int x0, int y0, int x1, int y1, int x2, int y2, int upper,
                  int lower)
{
    if (!buffer)
        return;
    figure_segment(buffer, x0, y0, x1, y1, upper);
    gfx_pixel(buffer, x1, y1, upper);
    figure_segment(buffer, x1, y1, x2, y2, lower);
    gfx_pixel(buffer, x2, y2, lower);
}

// In this leg variant, the lower segment starts a row below the knee and stops a row above the
// foot, so the knee keeps its joint colour. The foot row gets a two-pixel fill that is clamped to
// the buffer bounds first.
void zv_rndr_limb2(uint8_t* buffer, int x0, int y0, int x1, int y1, int x2, int y2, int upper,
                   int joint, int lower)
{
    if (!buffer)
        return;
    figure_segment(buffer, x0, y0, x1, y1, upper);
    gfx_pixel(buffer, x1, y1, joint);
    figure_segment(buffer, x1, y1 + 1, x2, y2 - 1, lower);
    gfx_pixel(buffer, x2, y2 - 1, lower);
    if (y2 >= 0 && y2 < GFX_HEIGHT) {
        int a = x2 > 0 ? x2 : 0, b = x2 + 1 < GFX_WIDTH - 1 ? x2 + 1 : GFX_WIDTH - 1;
        if (a <= b)
            gfx_fill_rect(buffer, a, y2, b, y2, 0);
    }
}

// Low poses get wider fixed shadows. Upright ones shrink by one pixel per 9 of lift, never below
// 3; for example, lift 20 gives 5 - 2 = 3.
int zv_rndr_figure_shadow_rx(const zv_figure_pose* pose, int lift)
{
    switch (pose->pose_kind) {
    case 3:
    case 4:
    case 8:
        return 8;
    case 9:
        return pose->getup_progress < 0.5f ? 7 : 6;
    default: {
        int r = 5 - lift / 9;
        return r > 3 ? r : 3;
    }
    }
}

// A stance of 26 or more makes a keeper's arms wider and his hands a row higher. Outfield players
// ignore stance here.
static void figure_arms_standing(const zv_figure_pose* p, int Z, int Sh, figure_joints* j)
{
    int wide = p->stance >= 26;
    int w = p->is_keeper ? (wide ? 2 : 1) : 0;
    int drop = p->is_keeper && wide ? -1 : 0;
    j->lelbow = {Z - 4 - w, Sh + 2};
    j->lhand = {Z - 4 - w, Sh + 4 + drop};
    j->relbow = {Z + 4 + w, Sh + 2};
    j->rhand = {Z + 4 + w, Sh + 4 + drop};
}

// a swings the two arms in opposite directions with the stride sine and grows with gait. Above a
// gait of 0.55, the hands shift by s and rise one row.
static void figure_arms_running(float S, float G, int s, int Z, int Sh, figure_joints* j)
{
    int a = (int)(-S * (1.9f * G + 1.2f));
    int f = G > 0.55f ? 1 : 0;
    int hx = Z + (f ? s : 0);
    j->lelbow = {Z - 4, Sh + a + 2};
    j->lhand = {hx - 4, Sh + a - f + 3};
    j->relbow = {Z + 4, Sh - a + 2};
    j->rhand = {hx + 4, Sh - a - f + 3};
}

static void figure_arms_kicking(int d, int Z, int Sh, figure_joints* j)
{
    j->lelbow = {Z - 3 - 2 * d, Sh + 1};
    j->lhand = {Z - 3 - 3 * d, Sh};
    j->relbow = {Z + 3 + d, Sh + 2};
    j->rhand = {Z + 3 + 2 * d, Sh + 3};
}

// y is the ground row. F is the foot row after hop and lift, H the hip row, Sh the shoulder row,
// cx the hip centre moved by half the lean, and Z the shoulder centre.
static void figure_upright(uint8_t* buffer, int x, int y, const zv_figure_pose* p,
                           const zv_figure_look* look)
{
    int kind = p->pose_kind;
    int s = look->s, d = s ? s : 1;
    // stride_phase becomes a 256-step table index at 64 steps per unit, so a phase of 4 completes
    // one cycle. The & 255 wraps it.
    int i = (int)(p->stride_phase * 63.999996f) & 255;
    float S = zv_sin256[i], C = zv_cos256[i], G = p->gait;
    int kick = kind == 5 || p->kick_flag;
    // Braking is detected when sideways acceleration outweighs forward acceleration, or when
    // forward acceleration drops below -14. It switches the running stride to follow velocity.
    int braking = G > 0.08f && (fabsf(p->accel_side) > 0.95f * fabsf(p->accel_fwd) ||
                                p->accel_fwd < -14.0f);
    // An idle figure bobs one row, toggling 2.4 times per unit of anim_time. Airborne figures do
    // not bob.
    int idle_bob = G < 0.08f && kind != 6 ? -((int)(p->anim_time * 2.4f) & 1) : 0;
    int keeper_crouch = p->is_keeper && p->stance >= 26 && kind != 6;
    int L = (int)(0.9f * G * s + 2.6f * p->lean_x);
    int T = (int)(1.1f * p->lean_y);
    int R = G > 0.08f && kind != 2 && kind != 6 ? (int)(-(1.3f * G + 0.6f) * fabsf(S)) : 0;
    int K = (int)(2.2f * p->crouch + 0.4f);
    // Build maps to a row step: above 1.04 gives 1, 0.94 to 1.04 gives 0, 0.1 to 0.94 gives -1,
    // and anything lower gives 0.
    int build_step = p->build > 1.04f ? 1 : p->build >= 0.94f ? 0 : p->build > 0.1f ? -1 : 0;

    int F = y + p->hop - look->lift;
    int H = F - build_step + K - 6 + R + idle_bob + keeper_crouch;
    int Sh = H - 5 - (build_step > 0 ? 1 : 0) + (kind == 7 ? 1 : 0);
    int cx = x + L / 2;
    int hl = cx - 2, hr = cx + 2;
    int Z = cx + figure_clamp3(L);
    // front = 1 draws the left leg and arm behind the body and the right pair over it; 0 reverses
    // this. A facing sign of -1 always gives 0, and otherwise front follows the sign of the stride
    // sine.
    int front = s != -1 && S >= 0.0f;

    figure_joints j;
    // Airborne (kind 6): both legs tuck, with a higher tuck above height 5. A kick raises the
    // right foot further forward, and the arms spread out above the shoulders.
    if (kind == 6) {
        int high = p->height > 5.0f;
        int tuck = high ? 3 : 2, kick_lift = high ? 5 : 4, free_lift = high ? 2 : 1;
        j.lknee = {cx - 3 + s, H + 2};
        j.lfoot = {cx - 3 - s, F - tuck};
        if (kick) {
            j.rknee = {cx + 3 + 2 * s, H + 2};
            j.rfoot = {cx + 3 + 4 * s, F - kick_lift};
        } else {
            j.rknee = {cx + 3 + s, H + 2};
            j.rfoot = {cx + 3 - s, F - free_lift};
        }
        j.lelbow = {Z - 5, Sh + 1};
        j.relbow = {Z + 5, Sh + 1};
        j.lhand = {Z - 6, Sh - 1};
        j.rhand = {Z + 6, Sh - 1};
    } else if (kind == 2) {
        int k = p->vel_x > 8.0f ? 1 : p->vel_x < -8.0f ? -1 : d;
        Z = cx - 2 * k;
        int jy = p->vel_y > 12.0f ? 1 : p->vel_y < -12.0f ? -1 : 0;
        j.lknee = {hl - k, H + 3};
        j.lfoot = {hl - 2 * k, F};
        j.rknee = {hr + 2 * k, H + 3};
        j.rfoot = {hr + 3 * k, F + jy};
        gfx_pixel(buffer, hr + 4 * k, F + jy, look->spray);
        gfx_pixel(buffer, hr + 5 * k, F + jy - 1, look->spray);
        if (kick)
            figure_arms_kicking(d, Z, Sh, &j);
        else if (G <= 0.08f)
            figure_arms_standing(p, Z, Sh, &j);
        else
            figure_arms_running(S, G, s, Z, Sh, &j);
    } else if (kind == 7) {
        // Kind 7 leans the shoulders toward lean_x, shuffles the feet with the stride sine, and
        // raises the arm on the leaning side.
        int k = p->lean_x < 0.0f ? -1 : 1;
        Z = cx + 2 * k;
        int m = (int)(S * 2.2f);
        j.lknee = {hl + k, H + 3};
        j.lfoot = {cx + m - 3, F};
        j.rknee = {hr + k, H + 3};
        j.rfoot = {cx - m + 3 + k, F};
        int up_left = p->lean_x >= 0.0f;
        j.lelbow = {Z - 4, up_left ? Sh + 1 : Sh + 2};
        j.lhand = {Z - 5, up_left ? Sh : Sh + 4};
        j.relbow = {Z + 4, up_left ? Sh + 2 : Sh + 1};
        j.rhand = {Z + 5, up_left ? Sh + 4 : Sh};
    } else if (kick) {
        // Kicking always draws the kicking leg in front. Its foot row depends on facing_y: level
        // with the ground when facing down, two rows up when sideways, and four rows up when
        // facing away.
        front = 1;
        int r, row;
        if (p->facing_y > 0.25f) {
            r = 1;
            row = F;
        } else if (p->facing_y >= -0.25f) {
            r = 0;
            row = F - 2;
        } else {
            r = -1;
            row = F - 4;
        }
        j.lknee = {hl, H + 3};
        j.lfoot = {hl - d, F};
        j.rknee = {hr + 2 * d, H + 2 + r};
        j.rfoot = {hr + 4 * d, row};
        figure_arms_kicking(d, Z, Sh, &j);
    } else if (p->shot_charge > 0.14f) {
        // Shot charge above 0.14 draws the right foot back and raised, and pulls it back further
        // once charge passes 0.55.
        int b = p->shot_charge > 0.55f ? 3 : 2;
        j.lknee = {hl, H + 3};
        j.lfoot = {hl, F};
        j.rknee = {hr - d, H + 3};
        j.rfoot = {hr - b * d, F - 2};
        if (G <= 0.08f)
            figure_arms_standing(p, Z, Sh, &j);
        else
            figure_arms_running(S, G, s, Z, Sh, &j);
    } else if (G <= 0.08f) {
        int lx = hl, rx = hr;
        if (p->is_keeper) {
            int spread = p->stance >= 26 ? 4 : 3;
            lx = cx - spread;
            rx = cx + spread;
        }
        j.lfoot = {lx, F};
        j.rfoot = {rx, F};
        j.lknee = {keeper_crouch ? lx - 1 : lx, H + 3};
        j.rknee = {keeper_crouch ? rx + 1 : rx, H + 3};
        figure_arms_standing(p, Z, Sh, &j);
    } else {
        // A is the horizontal stride amplitude, B the vertical one, and P the foot lift. While
        // braking, the step follows the velocity direction, and A and B are scaled by 0.82.
        float A = 2.4f * G + 1.3f, B = 1.4f * G + 0.9f, P = 1.9f * G + 0.8f;
        float hf, vf;
        if (!braking) {
            hf = s ? (float)s : 1.2f * p->facing_x;
            vf = p->facing_y >= -0.32f ? B : -B;
        } else {
            float v2 = p->vel_x * p->vel_x + p->vel_y * p->vel_y;
            if (v2 > 1.0000001f) {
                float speed = sqrtf(v2);
                hf = p->vel_x / speed;
                vf = 0.82f * B * p->vel_y / speed;
            } else {
                hf = s ? (float)s : 1.0f;
                vf = p->facing_y < -0.32f ? -0.82f * B : 0.82f * B;
            }
            A *= 0.82f;
        }
        int sx = (int)(S * hf * A);
        int sy = (int)(vf * S);
        float pl = 0.0f, q = 0.0f;
        int up = 0, knee_up = 0, up2 = 0, knee_up2 = 0;
        // Positive cosine lifts the left foot and negative cosine lifts the right, so the feet
        // alternate. A lift above 0.4 also moves that knee forward by d.
        if (C > 0.0f) {
            pl = C * P;
            up = (int)(pl + 0.3f);
            knee_up = (int)(0.45f * pl);
        }
        if (C < 0.0f) {
            q = -C * P;
            up2 = (int)(0.3f + q);
            knee_up2 = (int)(0.45f * q);
        }
        j.lfoot = {hl + sx, F + sy - up};
        j.lknee = {(2 * hl + sx) / 2 + (pl > 0.4f ? d : 0), (j.lfoot.y + H) / 2 - knee_up};
        j.rfoot = {hr - sx, F - sy - up2};
        j.rknee = {(2 * hr - sx) / 2 + (q > 0.4f ? d : 0), (j.rfoot.y + H) / 2 - knee_up2};
        figure_arms_running(S, G, s, Z, Sh, &j);
    }

    int skin = p->col_skin, hand = look->hand;
    if (front) {
        zv_rndr_limb2(buffer, hl, H, j.lknee.x, j.lknee.y, j.lfoot.x, j.lfoot.y, look->dark_shorts,
                      skin, look->dark_socks);
        zv_rndr_limb(buffer, Z - 3, Sh + 1, j.lelbow.x, j.lelbow.y, j.lhand.x, j.lhand.y,
                     p->col_body, hand);
    } else {
        zv_rndr_limb2(buffer, hr, H, j.rknee.x, j.rknee.y, j.rfoot.x, j.rfoot.y, look->dark_shorts,
                      skin, look->dark_socks);
        zv_rndr_limb(buffer, Z + 3, Sh + 1, j.relbow.x, j.relbow.y, j.rhand.x, j.rhand.y,
                     look->dark_body, hand);
    }
    // The shorts are filled across the hips, and their right column is redrawn in the darker
    // shade.
    gfx_fill_rect(buffer, hl, H - 2, hr, H + 1, p->col_shorts);
    gfx_fill_rect(buffer, hr, H - 2, hr, H + 1, look->dark_shorts);
    if (front)
        zv_rndr_limb2(buffer, hr, H, j.rknee.x, j.rknee.y, j.rfoot.x, j.rfoot.y, p->col_shorts,
                      skin, p->col_socks);
    else
        zv_rndr_limb2(buffer, hl, H, j.lknee.x, j.lknee.y, j.lfoot.x, j.lfoot.y, p->col_shorts,
                      skin, p->col_socks);

    // The torso is two stacked boxes, the lower one centred between hips and shoulders, so a lean
    // slants the body. The right two columns are shaded darker.
    int wx = (cx + Z) / 2, w = (H - 2 + Sh) / 2;
    gfx_fill_rect(buffer, wx - 3, w, wx + 3, H - 2, p->col_body);
    gfx_fill_rect(buffer, Z - 3, Sh, Z + 3, w, p->col_body);
    gfx_fill_rect(buffer, wx + 2, w, wx + 3, H - 2, look->dark_body);
    gfx_fill_rect(buffer, Z + 2, Sh, Z + 3, w, look->dark_body);
    gfx_fill_rect(buffer, Z - 2, Sh, Z + 2, Sh, p->col_trim);
    // When facing_y is below -0.32 the figure is seen from behind: the chest trim and eyes are
    // skipped and hair covers the head.
    int turned_away = p->facing_y < -0.32f;
    if (!turned_away) {
        int t = p->turn_lean > 0.35f ? 1 : p->turn_lean < -0.35f ? -1 : 0;
        gfx_fill_rect(buffer, Z - 2 + t, Sh + 2, Z + 1 + t, Sh + 2, p->col_trim);
    }
    if (front)
        zv_rndr_limb(buffer, Z + 3, Sh + 1, j.relbow.x, j.relbow.y, j.rhand.x, j.rhand.y,
                     look->dark_body, hand);
    else
        zv_rndr_limb(buffer, Z - 3, Sh + 1, j.lelbow.x, j.lelbow.y, j.lhand.x, j.lhand.y,
                     p->col_body, hand);

    // The head follows a third of the clamped lean and drops a row when lean_y is positive.
    int hc = Z + figure_clamp3(L) / 3;
    int hb = Sh - 1 + (T > 0 ? 1 : 0);
    gfx_fill_rect(buffer, hc - 2, hb - 3, hc + 2, hb, skin);
    if (turned_away) {
        gfx_fill_rect(buffer, hc - 2, hb - 3, hc + 2, hb - 1, p->col_hair);
        return;
    }
    gfx_fill_rect(buffer, hc - 2, hb - 4, hc + 2, hb - 2, p->col_hair);
    gfx_pixel(buffer, hc + s - 1, hb - 1, 0);
    gfx_pixel(buffer, hc + s + 1, hb - 1, 0);
}

// Returns on a null buffer or pose. The shared lookup tables are built on first use when
// zv_tables_ready is false.
void zv_rndr_figure(uint8_t* buffer, int x, int y, const zv_figure_pose* pose)
{
    if (!buffer || !pose)
        return;
    if (!zv_tables_ready)
        zv_rndr_init_tables();
    zv_figure_look look;
    look.dark_body = zv_shade_remap[pose->col_body];
    look.dark_shorts = zv_shade_remap[pose->col_shorts];
    look.dark_socks = zv_shade_remap[pose->col_socks];
    look.hand = pose->is_keeper ? 255 : pose->col_skin;
    look.spray = pose->weather == 1 ? 93 : pose->weather == 2 ? 255 : 24;
    look.s = pose->facing_x > 0.22f ? 1 : pose->facing_x < -0.22f ? -1 : 0;
    // lift is the screen height of the figure, for example 7 pixels for height 10. The shadow
    // stays on the ground and shifts right by a quarter of the lift.
    look.lift = (int)(pose->height * 0.6708f + 0.5f);

    int rx = zv_rndr_figure_shadow_rx(pose, look.lift);
    int h = look.lift / 4;
    const zv_match_light* light = zv_light_get();
    if (light->enabled && light->shadow_table)
        gfx_ellipse_remap(buffer, x + h + light->shadow_off_x, y + light->shadow_off_y, rx, 2,
                          light->shadow_table);
    else
        gfx_fill_ellipse(buffer, x + h + 2, y + 1, rx, 2, 34);

    switch (pose->pose_kind) {
    case 3:
    case 4:
    case 8:
    case 9:
        zv_rndr_figure_low(buffer, x, y, pose, &look);
        break;
    default:
        figure_upright(buffer, x, y, pose, &look);
        break;
    }
}
