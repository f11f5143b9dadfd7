// incident_replay.cpp -- the end of a stoppage or replay: the incident clip, the incident replay
// window and titles, and resuming play with the restart the call named.
#include "game/sim/incident_replay.h"

#include <cstdio>

#include "game/present/highlight.h"
#include "game/sim/ball.h"
#include "game/sim/match.h"
#include "game/sim/penalty.h"
#include "game/sim/restart_setup.h"
#include "game/sim/subs.h"
#include "game/sim/walkout.h"

// Ends a stoppage: when the call names a replay kind and more than nine frames are buffered, an
// incident clip is captured, and with replays switched on the match enters the replay state over a
// window of the newest buffered frames. Otherwise, and again when that replay finishes, play
// resumes with the call's restart. ir_window sizes a window and places its key frame, and ir_texts
// picks the titles. ir_resume clears the call fields and hands off to the penalty or restart
// set-up, falling back to a dropped ball when the set-up refuses.
static int ir_min(int a, int b)
{
    return a < b ? a : b;
}

static int ir_max(int a, int b)
{
    return a > b ? a : b;
}

// Window length and key frame over the newest frames; limit is 76 for a clip, 96 for a replay.
static void ir_window(const zv_match* m, int kind, int limit_cap, int* len, int* key)
{
    // For an offside check (kind 2) whose snapshot is no newer than the newest frame and recent
    // enough to fit, a is the number of frames since the snapshot. The window is a + 20 frames, at
    // least 48 and at most limit, and the key frame is the snapshot's place in it, kept 2 frames
    // inside each end. For example, a = 10 and limit 76 give w = 48 and key 37. Every other case
    // takes up to 68 newest frames, with the key 18 (offside) or 12 frames before the end, or
    // mid-window for short buffers.
    int n = m->replay_count;
    if (kind == 2) {
        int limit = ir_min(n, limit_cap);
        int total = m->replay_frames_total;
        int snap = m->call_snapshot_total;
        int a = total - snap;
        if (snap != 0 && snap <= total && a < limit - 2) {
            int w = ir_min(limit, ir_max(a + 20, 48));
            int k = w - 1 - a;
            k = ir_min(k, w - 3);
            k = ir_max(k, 2);
            *len = w;
            *key = k;
            return;
        }
        *len = ir_min(n, 68);
        *key = n <= 20 ? *len / 2 : *len - 18;
        return;
    }
    *len = ir_min(n, 68);
    *key = n <= 16 ? *len / 2 : *len - 12;
}

static void ir_texts(const zv_match* m, int kind, const char** clip_title,
                     const char** replay_title, const char** caption)
{
    const char* def;
    // A card value of 2 or a call kind of 3 selects the red-card texts for kind 3.
    int red = m->call_card == 2 || m->call_kind == 3;
    // For every kind but offside, the call's own caption, when not empty, wins over the default
    // chosen here; the offside case returns first and always uses its fixed caption.
    switch (kind) {
    case 1:
        *clip_title = "PENALTY INCIDENT";
        *replay_title = "PENALTY INCIDENT";
        def = "FOUL INSIDE PENALTY BOX";
        break;
    case 2:
        *clip_title = "OFFSIDE CHECK";
        *replay_title = "OFFSIDE REPLAY";
        *caption = "PASS RELEASE - VIRTUAL OFFSIDE LINE";
        return;
    case 3:
        *clip_title = red ? "RED CARD" : "YELLOW CARD";
        *replay_title = red ? "RED CARD REPLAY" : "YELLOW CARD REPLAY";
        def = "DISCIPLINARY CHALLENGE";
        break;
    default:
        *clip_title = "DANGEROUS FOUL";
        *replay_title = "FOUL REPLAY";
        def = "DANGEROUS FREE KICK";
        break;
    }
    *caption = m->call_caption[0] ? m->call_caption : def;
}

// A call whose restart the set-up does not know still has to end the stoppage and any
// replay: the ball is dropped, still and free, at the call's place and play goes on.
static void ir_drop_ball(zv_match* m)
{
    float x = m->call_x, y = m->call_y;
    // Each coordinate is clamped 10 units inside the pitch edges.
    zv_ball_place(m,
                  x >= ZV_PITCH_LEFT + 10.0f ? (x <= ZV_PITCH_RIGHT - 10.0f ? x : ZV_PITCH_RIGHT - 10.0f)
                                             : ZV_PITCH_LEFT + 10.0f,
                  y >= ZV_PITCH_TOP + 10.0f ? (y <= ZV_PITCH_BOTTOM - 10.0f ? y : ZV_PITCH_BOTTOM - 10.0f)
                                            : ZV_PITCH_TOP + 10.0f);
    m->holder_team = -1;
    m->holder_player = -1;
    m->pass_receiver = -1;
    m->pass_timer = 0.0f;
    m->state = ZV_STATE_PLAY;
}

static void ir_resume(zv_match* m)
{
    // Players marked off the pitch are parked at x = 44 on the halfway line with no velocity
    // before the restart is set.
    for (int t = 0; t < 2; t++) {
        for (int s = 0; s < ZV_TEAM_PLAYERS; s++) {
            zv_match_player* p = &m->teams[t].players[s];
            if (p->off_pitch) {
                p->x = 44.0f;
                p->y = ZV_HALFWAY_Y;
                p->vx = 0.0f;
                p->vy = 0.0f;
            }
        }
    }
    m->call_kind = 0;
    m->call_timer = 0.0f;
    m->call_replay_kind = 0;
    if (m->call_restart == ZV_STATE_PENALTY) {
        zv_sim_setup_penalty(m, 0, m->call_team);
        if (m->call_caption[0]) {
            snprintf(m->banner, sizeof m->banner, "%s", "PENALTY KICK!");
            snprintf(m->hint, sizeof m->hint, "%s", m->call_caption);
            m->banner_timer = 1.6f;
        }
        // A substitution pause already under way is left alone; otherwise the substitution plan is
        // run, given the penalty state.
        if (m->state != ZV_STATE_SUB_PAUSE)
            zv_sim_run_sub_plan(m, ZV_STATE_PENALTY);
        return;
    }
    zv_sim_setup_restart(m, m->call_restart, m->call_team, m->call_x, m->call_y,
                         m->call_label[0] ? m->call_label : "FREE KICK");
    if (m->state == ZV_STATE_STOPPAGE || m->state == ZV_STATE_REPLAY) {
        ir_drop_ball(m);   // the set-up refused the restart
        return;
    }
    // The restart banner needs non-empty banner text and is skipped while a substitution pause
    // holds the screen.
    if (m->call_banner[0] && m->state != ZV_STATE_SUB_PAUSE) {
        snprintf(m->banner, sizeof m->banner, "%s", m->call_banner);
        snprintf(m->hint, sizeof m->hint, "%s", m->call_caption);
        m->banner_timer = 1.4f;
    }
}

void zv_sim_incident_replay(zv_match* m)
{
    if (!m || m->state != ZV_STATE_STOPPAGE)
        return;
    m->call_timer = 0.0f;
    int kind = m->call_replay_kind;
    // With ten or fewer buffered frames there is no clip or replay, and the call resumes at once.
    if (kind > 0 && m->replay_count > 9) {
        const char *clip_title, *replay_title, *caption;
        ir_texts(m, kind, &clip_title, &replay_title, &caption);
        int len, key;
        // The clip's window is capped at 76 frames, while the replay's window is worked out again
        // with the buffer size as its cap.
        ir_window(m, kind, 76, &len, &key);
        zv_hgl_capture_clip(m, kind, len, key, m->call_focus[0], m->call_focus[1],
                            m->call_focus[2], m->call_focus[3], clip_title, caption);
        if (m->opt_replays) {
            ir_window(m, kind, ZV_REPLAY_FRAMES, &len, &key);
            m->replay_window_len = len;
            m->replay_key_frame = key;
            // The start wraps round the ring buffer: a head of 5, a length of 48 and a 96-frame
            // buffer give 53.
            m->replay_window_start = (m->replay_head - len + ZV_REPLAY_FRAMES) % ZV_REPLAY_FRAMES;
            m->replay_playhead = 0.0f;
            m->replay_kind = kind;
            m->replay_freeze_timer = 0.0f;
            m->replay_key_done = 0;
            m->replay_speed = 0.85f;
            for (int i = 0; i < 4; i++)
                m->replay_focus[i] = m->call_focus[i];
            snprintf(m->replay_title, sizeof m->replay_title, "%s", replay_title);
            snprintf(m->replay_caption, sizeof m->replay_caption, "%s", caption);
            m->state = ZV_STATE_REPLAY;
            return;
        }
    }
    ir_resume(m);
}

void zv_sim_replay_finished(zv_match* m)
{
    if (!m || m->state != ZV_STATE_REPLAY)
        return;
    int was = m->replay_kind;
    m->replay_kind = 0;
    m->replay_freeze_timer = 0.0f;
    m->replay_key_done = 0;
    m->replay_speed = 0.55f;
    // The replay buffer is emptied, so the next incident starts from fresh frames.
    m->replay_count = 0;
    m->replay_head = 0;
    if (m->referee_mode) {
        m->incident.active = 0;
        m->last_playon_age = 99.0f;
    }
    // A replay without an incident kind ends with a kick-off reset for kickoff_team; an incident
    // replay resumes with the call's restart.
    if (was == 0)
        zv_sim_kickoff_reset(m, m->kickoff_team);
    else
        ir_resume(m);
}
