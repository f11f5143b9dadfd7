// scene.cpp -- the trailer's staged scenes. They write a prepared situation straight into the
// match record; the ordinary match update runs the match in between.
#include "game/sim/scene.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/math/flt.h"
#include "game/audio/sfx.h"
#include "game/sim/ball.h"
#include "game/sim/match.h"
#include "game/sim/replay.h"

// Slot indices of the staged attacker on the home side and his marker on the away side.
static const int SCENE_ATTACKER = 9;   // home slot
static const int SCENE_MARKER = 3;     // away slot

// Offsets from the centre line and from the scene's base y, by slot.
static const float scene_home_x[ZV_TEAM_PLAYERS] = {0, -110, -40, 45, 118, -125, -35, 52, 128, -18, 68};
static const float scene_home_y[ZV_TEAM_PLAYERS] = {420, 260, 245, 250, 255, 118, 95, 102, 110, 0, 24};
static const float scene_away_x[ZV_TEAM_PLAYERS] = {0, -108, -52, 22, 112, -118, -38, 44, 122, -24, 58};
static const float scene_away_y[ZV_TEAM_PLAYERS] = {-185, -45, -42, -10, -38, 58, 64, 54, 68, 195, 205};

// One staged attack: where it happens on the pitch, the clock and home score, the marker, ball,
// referee and camera y, and whether the referee banner shows.
struct scene_variant {
    float base_y;
    float clock;
    int home_goals;
    float marker_x, marker_y;
    float ball_y;
    float ref_y;
    float camera_y;
    int banner;
};

// Selected by variant != 0, so any nonzero variant gets the second entry.
static const scene_variant scene_variants[2] = {
    {552.0f, 77.6f, 1, 404.0f, 538.0f, 546.12f, 570.0f, 440.9256f, 1},
    {378.0f, 81.4f, 2, 364.0f, 404.0f, 372.12f, 396.0f, 266.9256f, 0},
};

// The fields are grouped as: the box the attacker is clamped into, the incident record fields, the
// marker's placement relative to the attacker, the attacker's knock and fall values, the loose
// ball's velocity, and whether the first assistant raises his flag.
struct scene_incident {
    float min_x, max_x, min_y, max_y;
    int kind, team, player, other_team, other_player, in_box;
    float marker_dx, marker_dy;
    float marker_face_x, marker_face_y;
    float marker_vx, marker_vy;
    float lunge_timer;
    float vx, vy, vz;
    float knocked_timer, fall_timer, stagger_timer, bump_cooldown;
    float lean_x, lean_y;
    int fall_forward;
    float ball_vx, ball_vy, ball_vz;
    int flag;
};

// Indexed 0 dive, 1 reckless, 2 serious, matching the folded kind in the trigger.
static const scene_incident scene_incidents[3] = {
    {302.88f, 485.12f, 148.0f, 196.0f, ZV_INC_DIVE, 0, 9, 1, 3, 1, 22.0f, -6.0f, -0.96f, 0.28f,
     -132.0f, 38.0f, 0.44f, -40.1361f, -110.9644f, 58.0f, 0.88f, 2.6f, 0.9f, 1.5f, -0.3231f,
     -0.8934f, 1, 48.0f, -108.0f, 22.0f, 0},
    {302.88f, 485.12f, 148.0f, 196.0f, ZV_INC_RECKLESS, 1, 3, 0, 9, 1, 9.0f, 7.0f, -0.84f, -0.54f,
     -148.0f, -92.0f, 0.44f, -83.1556f, -89.27f, 54.0f, 0.92f, 2.6f, 0.94f, 1.54f, -0.6475f,
     -0.6951f, 2, 72.0f, -96.0f, 28.0f, 0},
    {284.0f, 504.0f, 240.0f, 542.0f, ZV_INC_SERIOUS, 1, 3, 0, 9, 0, -4.0f, 12.0f, 0.14f, -0.99f,
     24.0f, -172.0f, 0.48f, 21.5917f, -132.249f, 62.0f, 1.12f, 2.8f, 1.05f, 1.65f, 0.1531f,
     -0.9376f, 2, 36.0f, -124.0f, 32.0f, 1},
};

// The officials' lines by kind: assistant, fourth official, VAR, banner. %s is a side's code.
static const char* const scene_lines[3][4] = {
    {"AR1: NO CONTACT! DIVE?", "4TH: SIMULATION! BOOK %s", "VAR: NO FOUL - BOX DIVE! [V]",
     "VAR ALERT: BOX DIVE? PRESS [V]"},
    {"AR1: LATE FOUL BY %s IN BOX!", "4TH: RECKLESS - PENALTY + YEL!", "VAR: PENALTY + YELLOW %s [V]",
     "VAR ALERT: PENALTY CHECK [V]"},
    {"AR1: NASTY FOUL BY %s!", "4TH: SERIOUS FOUL - RED!", "VAR: RED CARD REVIEW! [V]",
     "VAR ALERT: RED CARD? PRESS [V]"},
};

static void scene_text(char* out, size_t size, const char* text)
{
    // Passing the text through "%s" keeps any percent sign in it literal, and snprintf truncates
    // to the field's size.
    snprintf(out, size, "%s", text);
}

// Puts both sides, the ball, the officials and the camera into the attack at base y, and
// restarts the replay ring with one frame.
static void scene_place(zv_match* m, const scene_variant* v)
{
    // Home attacks toward -y and away toward +y. The away score is always reset to 1; home goals
    // and the clock are left to the caller.
    m->teams[0].direction = -1;
    m->teams[1].direction = 1;
    m->state = ZV_STATE_PLAY;
    m->state_timer = 0.0f;
    m->period = 2;
    m->teams[1].goals = 1;
    m->momentum = 0.42f;
    m->attendance_pct = 98;
    m->home_support = 86;

    for (int side = 0; side < 2; side++) {
        for (int slot = 0; slot < ZV_TEAM_PLAYERS; slot++) {
            zv_match_player* p = &m->teams[side].players[slot];
            float tx = side == 0 ? scene_home_x[slot] : scene_away_x[slot];
            float ty = side == 0 ? scene_home_y[slot] : scene_away_y[slot];
            float x = 394.0f + tx;
            // Only the upper x bound is applied, while y is clamped on both ends.
            p->x = x > 688.0f ? 688.0f : x;
            p->y = flt_clamp(v->base_y + ty, 110.0f, 1054.0f);
            int keeper = slot == 0;
            if (keeper)
                p->y = side == 0 ? 1052.0f : 110.0f;
            p->vx = 0.0f;
            // Outfielders start already running toward -y, home faster than away; only the away
            // keeper faces +y.
            p->vy = keeper ? 0.0f : side == 0 ? -48.0f : -36.0f;
            p->face_x = 0.0f;
            p->face_y = side == 1 && keeper ? 1.0f : -1.0f;
            p->z = 0.0f;
            p->vz = 0.0f;
            p->balance = 1.0f;
            p->condition = 0.88f;
            p->knocked_timer = 0.0f;
            p->lunge_timer = 0.0f;
            p->stagger_timer = 0.0f;
            p->down_timer = 0.0f;
            p->fall_timer = 0.0f;
            // Fresh touch and control delays for every player at placement.
            p->touch_cooldown = 0.6f;
            p->control_delay = 0.9f;
            p->off_pitch = 0;
            p->pose = keeper ? ZV_POSE_STAND : ZV_POSE_RUN;
            if (keeper)
                p->keeper_ball_state = 0;
        }
    }

    zv_match_player* a = &m->teams[0].players[SCENE_ATTACKER];
    a->x = 376.0f;
    a->y = v->base_y;
    a->vx = 18.0f;
    a->vy = -96.0f;
    a->face_x = 0.18f;
    a->face_y = -0.98f;
    zv_match_player* k = &m->teams[1].players[SCENE_MARKER];
    k->x = v->marker_x;
    k->y = v->marker_y;
    k->vx = 10.0f;
    k->vy = -90.0f;
    k->face_x = 0.1f;
    k->face_y = -0.99f;

    // The attacker starts in possession, as last toucher and with offside unarmed, so the scene
    // begins in clean open play.
    m->holder_team = 0;
    m->holder_player = SCENE_ATTACKER;
    zv_ball_place(m, 377.08f, v->ball_y);
    m->ball_vx = 18.0f;
    m->ball_vy = -96.0f;
    m->last_touch_team = 0;
    m->last_touch_player = SCENE_ATTACKER;
    m->offside_armed = 0;

    m->ref_x = 328.0f;
    m->ref_y = v->ref_y;
    m->ref_vx = 16.0f;
    m->ref_vy = -86.0f;
    m->ref_face_x = 0.35f;
    m->ref_face_y = -0.93f;
    m->ref_stamina = 1.0f;
    m->ref_whistle_timer = 0.0f;
    m->ref_card_timer = 0.0f;
    m->ref_card = 0;
    m->heat = 28.0f;
    m->ar_x[0] = 76.0f;
    m->ar_y[0] = 188.0f;
    m->ar_x[1] = 712.0f;
    m->ar_y[1] = 678.0f;
    for (int i = 0; i < 2; i++) {
        m->ar_flag_pose[i] = 0;
        m->ar_flag_timer[i] = 0.0f;
    }
    // Any earlier incident, review and advice are cleared so they don't carry into the staged
    // scene.
    m->incident = zv_incident{};
    m->var_advised = 0;
    m->incident_reviewed = 0;
    m->advice_show_timer = 0.0f;
    m->ref_banner[0] = '\0';

    m->camera_x = 186.6504f;
    m->camera_y = v->camera_y;

    // The replay ring restarts here, and one frame is captured so playback begins from this
    // placement.
    m->replay_head = 0;
    m->replay_count = 0;
    m->replay_capture_acc = 0.0f;
    zv_replay_capture_frame(m);
}

static void scene_referee_banner(zv_match* m)
{
    scene_text(m->banner, sizeof m->banner, "YOU ARE REFEREE!");
    scene_text(m->hint, sizeof m->hint, "FIRE:WHISTLE  V:VAR MONITOR");
    m->banner_timer = 1.8f;
}

void zv_scene_setup_late_attack(zv_match* m, int variant)
{
    if (!m)
        return;
    // Clock and home goals are set before placement because scene_place doesn't touch them.
    const scene_variant* v = &scene_variants[variant != 0];
    m->clock = v->clock;
    m->teams[0].goals = v->home_goals;
    scene_place(m, v);
    // Only the first variant shows the referee banner; the other hides it by zeroing the timer.
    if (v->banner)
        scene_referee_banner(m);
    else
        m->banner_timer = 0.0f;
}

// Eases a velocity towards (tx, ty) x speed by `blend` and turns to face that way.
static void scene_steer(zv_match_player* p, float dx, float dy, float dist, float speed, float blend)
{
    // dist must be nonzero; both callers only steer beyond a distance threshold. The blend is
    // clamped to at most 1, for example 9 x 1/60 = 0.15 per frame.
    float ux = dx / dist;
    float uy = dy / dist;
    p->vx += (ux * speed - p->vx) * blend;
    p->vy += (uy * speed - p->vy) * blend;
    p->face_x = ux;
    p->face_y = uy;
}

void zv_scene_move_actors(zv_match* m, int phase, float dt)
{
    // Does nothing outside open play. Each call refreshes the attacker's delays and clears his
    // knock and stagger.
    if (!m || m->state != ZV_STATE_PLAY)
        return;
    zv_match_player* a = &m->teams[0].players[SCENE_ATTACKER];
    a->control_delay = 0.85f;
    a->touch_cooldown = 0.55f;
    a->knocked_timer = 0.0f;
    a->stagger_timer = 0.0f;
    float target_x = phase == 0 ? 410.0f : 404.0f;
    float target_y = phase == 0 ? 178.0f : 260.0f;
    float speed = phase == 0 ? 82.0f : 102.0f;
    float dx = target_x - a->x;
    float dy = target_y - a->y;
    float d2 = dx * dx + dy * dy;
    // Steering stops within 4 units of the phase target, so he doesn't jitter around it.
    if (d2 > 16.000002f)
        scene_steer(a, dx, dy, sqrtf(d2), speed, flt_clamp(9.0f * dt, 0.0f, 1.0f));

    // If anyone else holds the ball it is handed back to the attacker, 6 ahead along his facing. A
    // loose ball (holder below 0) is left alone.
    if (m->holder_team >= 0 && !(m->holder_team == 0 && m->holder_player == SCENE_ATTACKER)) {
        m->holder_team = 0;
        m->holder_player = SCENE_ATTACKER;
        m->ball_x = a->x + 6.0f * a->face_x;
        m->ball_y = a->y + 6.0f * a->face_y;
        m->ball_z = 0.0f;
    }

    zv_match_player* k = &m->teams[1].players[SCENE_MARKER];
    k->control_delay = 0.85f;
    k->lunge_timer = 0.0f;
    // The marker shadows the attacker: phase 0 keeps 22 to the +x side and 6 toward -y, later
    // phases 6 to the -x side and 16 toward +y.
    float mx = phase == 0 ? a->x + 22.0f : a->x - 6.0f;
    float my = phase == 0 ? a->y - 6.0f : a->y + 16.0f;
    dx = mx - k->x;
    dy = my - k->y;
    d2 = dx * dx + dy * dy;
    if (d2 > 4.0000005f) {
        float dist = sqrtf(d2);
        float marker_speed = 70.0f;
        // From about 15.56 away the speed becomes 4.5 x dist, which equals 70 at that distance,
        // then caps at 116 from about 25.8. At 20 away it is 90.
        if (d2 >= 241.9753f)
            marker_speed = fminf(4.5f * dist, 116.0f);
        scene_steer(k, dx, dy, dist, marker_speed, flt_clamp(10.0f * dt, 0.0f, 1.0f));
    }

    // Other away outfielders inside 42 (1764 is its square) are pushed onto that ring around the
    // attacker. Positions almost on top of him are skipped, since they have no usable direction.
    for (int slot = 1; slot < ZV_TEAM_PLAYERS; slot++) {
        if (slot == SCENE_MARKER)
            continue;
        zv_match_player* p = &m->teams[1].players[slot];
        p->lunge_timer = 0.0f;
        float ox = p->x - a->x;
        float oy = p->y - a->y;
        float o2 = ox * ox + oy * oy;
        if (o2 > 0.1f && o2 < 1764.0f) {
            float od = sqrtf(o2);
            p->x = a->x + ox / od * 42.0f;
            p->y = a->y + oy / od * 42.0f;
        }
    }
}

void zv_scene_post_advisories(zv_match* m, int kind)
{
    if (!m || !m->referee_mode)
        return;
    // Kinds fold to 0, 1, and 2 for anything above 1. A dive names the home side's code; fouls
    // name the away side's.
    int k = kind <= 0 ? 0 : kind == 1 ? 1 : 2;
    const char* code = m->teams[k == 0 ? 0 : 1].code;
    char* fields[4] = {m->ar_line, m->fourth_line, m->var_line, m->ref_banner};
    const size_t sizes[4] = {sizeof m->ar_line, sizeof m->fourth_line, sizeof m->var_line,
                             sizeof m->ref_banner};
    // Table columns line up with these four fields. Only lines containing %s are formatted with
    // the code; the rest are copied as they are.
    for (int i = 0; i < 4; i++) {
        const char* line = scene_lines[k][i];
        if (strstr(line, "%s"))
            snprintf(fields[i], sizes[i], line, code);
        else
            scene_text(fields[i], sizes[i], line);
    }
    // Marks the advice as given and shows it for 4.5.
    m->var_advised = 1;
    m->advice_show_timer = 4.5f;
}

void zv_scene_trigger_incident(zv_match* m, int kind)
{
    if (!m || !m->referee_mode)
        return;
    int k = kind <= 0 ? 0 : kind == 1 ? 1 : 2;
    const scene_incident* s = &scene_incidents[k];
    zv_match_player* a = &m->teams[0].players[SCENE_ATTACKER];
    // Clamping the attacker into the incident's box first means the recorded spot and contact mark
    // fall where that kind of incident is staged.
    a->x = flt_clamp(a->x, s->min_x, s->max_x);
    a->y = flt_clamp(a->y, s->min_y, s->max_y);

    zv_incident* inc = &m->incident;
    *inc = zv_incident{};
    inc->active = 1;
    inc->kind = s->kind;
    inc->team = s->team;
    inc->player = s->player;
    inc->other_team = s->other_team;
    inc->other_player = s->other_player;
    inc->in_box = s->in_box;
    inc->x = a->x;
    inc->y = a->y;
    inc->time_left = 6.0f;

    // The marker is set down in a slide relative to the attacker, with his lunge velocity equal to
    // his run velocity.
    zv_match_player* k2 = &m->teams[1].players[SCENE_MARKER];
    k2->x = a->x + s->marker_dx;
    k2->y = a->y + s->marker_dy;
    k2->face_x = s->marker_face_x;
    k2->face_y = s->marker_face_y;
    k2->vx = s->marker_vx;
    k2->vy = s->marker_vy;
    k2->lunge_vx = s->marker_vx;
    k2->lunge_vy = s->marker_vy;
    k2->lunge_timer = s->lunge_timer;
    k2->pose = ZV_POSE_SLIDE;

    a->vx = s->vx;
    a->vy = s->vy;
    // Vertical speed is only given when the attacker is near the ground.
    if (a->z < 2.0f)
        a->vz = s->vz;
    a->knocked_timer = s->knocked_timer;
    a->fall_timer = s->fall_timer;
    a->balance = 0.0f;
    a->stagger_timer = s->stagger_timer;
    a->down_timer = 0.0f;
    a->down_total = 0.42f;
    a->bump_cooldown = s->bump_cooldown;
    a->lunge_timer = 0.0f;
    a->skid_timer = 0.0f;
    a->lean_x = s->lean_x;
    a->lean_y = s->lean_y;
    a->pose = ZV_POSE_STAGGER;
    a->fall_forward = (uint8_t)s->fall_forward;

    // Only flagged kinds raise the first assistant's flag, for 3.5.
    if (s->flag) {
        m->ar_flag_pose[0] = 6;
        m->ar_flag_timer[0] = 3.5f;
    }

    // The ball is freed with its own velocity so it runs loose from the contact.
    m->holder_team = -1;
    m->holder_player = -1;
    m->ball_vx = s->ball_vx;
    m->ball_vy = s->ball_vy;
    m->ball_vz = s->ball_vz;

    m->contact_mark_x = inc->x;
    m->contact_mark_y = inc->y;
    m->contact_mark_timer = 0.55f;
    m->incident_reviewed = 0;
    // The advisories are posted and a replay frame captured after all changes, so both show the
    // staged contact.
    zv_scene_post_advisories(m, k);
    zv_replay_capture_frame(m);
    zv_sfx_play(ZV_SFX_GASP, 0.72f);
}

void zv_scene_setup_final(zv_match* m)
{
    if (!m)
        return;
    // Reuses the first variant's placement and banner, then overrides much of it. Zeroing the
    // banner timer hides the banner just set.
    const scene_variant* v = &scene_variants[0];
    m->clock = 77.6f;
    m->teams[0].goals = 1;
    scene_place(m, v);
    scene_referee_banner(m);

    m->referee_mode = 0;
    // Referee mode is turned off and both teams get control 2; the clock and score from the
    // variant are replaced.
    m->teams[0].control = 2;
    m->teams[1].control = 2;
    m->clock = 66.8f;
    m->teams[0].goals = 2;
    m->teams[1].goals = 1;
    m->momentum = 0.34f;
    m->banner_timer = 0.0f;
    scene_text(m->tv_channel_text, sizeof m->tv_channel_text, "CHAMPIONS");

    zv_match_player* a = &m->teams[0].players[SCENE_ATTACKER];
    a->y = 362.0f;
    a->control_delay = 0.12f;
    a->touch_cooldown = 0.0f;
    m->ball_x = a->x;
    m->ball_y = 356.0f;
    // The camera trails the attacker by 160 in x, kept within 0 to 468.
    m->camera_x = flt_clamp(a->x - 160.0f, 0.0f, 468.0f);
    m->camera_y = 236.0f;
}
