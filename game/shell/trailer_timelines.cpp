// trailer_timelines.cpp -- the three shorts of trailer mode as step tables run once per frame:
// each step does its frame's work and, when its condition holds, its exit actions, then the
// next step starts with a fresh step timer and its cue. Screens are steered through the shell
// values of the game context; a null one is skipped.
#include <cmath>

#include "game/audio/chant.h"
#include "game/audio/sfx.h"
#include "game/shell/pickers.h"
#include "game/shell/trailer.h"
#include "game/sim/match.h"
#include "game/sim/refmode.h"
#include "game/sim/scene.h"
#include "game/sim/update.h"
#include "game/world/world.h"

#include <cstdio>

static const int TL_SCREEN_MAIN = 0;
static const int TL_SCREEN_SETUP = 1;
static const int TL_SCREEN_SQUAD = 7;
static const int TL_SCREEN_MGR_SLOTS = 11;
static const int TL_SCREEN_REF_HUB = 16;
static const int TL_SCREEN_ATLAS = 21;
static const int TL_SCREEN_OPTIONS = 22;
static const int TL_SCREEN_MGR_RECORDS = 23;

// Writes the value only when the address is present, so a shell value the context leaves null is
// skipped rather than dereferenced.
static void tl_set(int32_t* field, int32_t value)
{
    if (field)
        *field = value;
}

// A missing shell value reads as 0, so the tests that use this treat a null address like a zeroed
// field.
static int32_t tl_get(const int32_t* field) { return field ? *field : 0; }

// Every step's exit condition measures its own time, because the step timer restarts at each
// advance; the new cue replaces the old one in the same call.
static void tl_next(zv_trailer* t, const char* cue)
{
    t->step++;
    t->step_timer = 0;
    zv_trailer_set_cue(t, cue);
}

// A beat fires in the first frame the beat timer reaches its period, which restarts it.
static int tl_beat(zv_trailer* t, float period)
{
    // The comparison is `>=`, and the timer restarts at 0 rather than carrying the overshoot. A
    // period shorter than one frame therefore fires once per frame, never twice. This file only
    // resets the beat timer and never advances it.
    if (t->beat_timer < period)
        return 0;
    t->beat_timer = 0;
    return 1;
}

static void tl_chime() { zv_sfx_play(ZV_SFX_TICK, 0.5f); }

// Reads team 0's slot 9 without any check, so the callers need a match whose team 0 fills that
// slot. Shorts 1 and 2 end their build-up once this y falls to a threshold.
static float tl_attacker_y(const zv_game_ctx* ctx) { return ctx->match->teams[0].players[9].y; }

// Steers the referee towards a point near the ball while the ball is in play.
static zv_pad_input tl_steering_pad(const zv_match* m)
{
    zv_pad_input pad{};
    // Outside state 1 the pad stays zeroed, so the referee stands still.
    if (m->state != 1)
        return pad;
    // The target trails the ball by 42 in x and leads it by 24 in y, held inside 102..686 and
    // 128..1036. For example, a ball at (300, 500) gives the target (258, 524), and a ball at x
    // 100 gives x 102.
    float tx = m->ball_x < 144.0f ? 102.0f : fminf(m->ball_x - 42.0f, 686.0f);
    float ty = m->ball_y < 104.0f ? 128.0f : fminf(m->ball_y + 24.0f, 1036.0f);
    float dx = tx - m->ref_x;
    float dy = ty - m->ref_y;
    float length2 = dx * dx + dy * dy;
    // Within 6 units of the target (36 squared) the stick stays centred; beyond that it is a unit
    // vector towards the target.
    if (length2 > 36.0f) {
        float length = sqrtf(length2);
        pad.stick_x = dx / length;
        pad.stick_y = dy / length;
    }
    return pad;
}

static void tl_live_frame(zv_trailer* t, zv_game_ctx* ctx, float dt)
{
    zv_match* m = ctx->match;
    // Scripted actors move only while armed; the scene choice is 0 for short 1 and 1 for the other
    // shorts.
    if (t->armed)
        zv_scene_move_actors(m, t->short_id == 1 ? 0 : 1, dt);
    zv_pad_input pad = tl_steering_pad(m);
    zv_pad_input idle{};
    // The steering pad goes to the first input and a zeroed pad to the second.
    zv_sim_update(m, &pad, &idle, dt);
    zv_crowd_update(m, dt);
}

static void tl_quiet_frame(zv_game_ctx* ctx, float dt)
{
    // Null pads are passed here, so the simulation runs on with nobody steering.
    zv_sim_update(ctx->match, nullptr, nullptr, dt);
    zv_crowd_update(ctx->match, dt);
}

static void tl_trigger(zv_trailer* t, zv_game_ctx* ctx, int kind)
{
    // Disarming first stops tl_live_frame from moving the scripted actors after the incident
    // starts.
    t->armed = 0;
    t->triggered = 1;
    zv_scene_trigger_incident(ctx->match, kind);
}

static void tl_open_review(zv_trailer* t, zv_game_ctx* ctx, int k, int back, int kind)
{
    zv_match* m = ctx->match;
    // When the review does not open, the freeze frame and playhead keep their old values while the
    // caller still advances the step.
    if (!zv_ref_open_review(m))
        return;
    int window = m->replay_window_len;
    // The freeze sits k frames before the end of the replay window, and a result under 4 falls
    // back to half the window. For example, a window of 60 with k 18 gives freeze 42, and back 8
    // puts the playhead at 34; a window of 20 gives 2, which is replaced by 10.
    float freeze = (float)(window - k);
    if (freeze < 4.0f)
        freeze = (float)(window / 2);
    t->freeze_frame = freeze;
    // The playhead starts `back` frames before the freeze and is clamped at 0 so it cannot go
    // negative.
    m->replay_playhead = freeze - (float)back > 0.0f ? freeze - (float)back : 0.0f;
    zv_scene_post_advisories(m, kind);
}

// Rankings list first, then the leagues one after another; the league count may be zero.
static void tl_atlas_sweep(zv_trailer* t, zv_game_ctx* ctx, float p1, float p2, int grow,
                           int hop)
{
    // For the first 1.25 s the rankings list scrolls by `grow` rows per beat. Once the cursor
    // passes row 11, the scroll keeps it 11 rows ahead of the top.
    if (t->step_timer < 1.25f) {
        if (tl_beat(t, p1) && ctx->atlas_cursor) {
            *ctx->atlas_cursor += grow;
            if (*ctx->atlas_cursor > 11)
                tl_set(ctx->atlas_scroll, *ctx->atlas_cursor - 11);
        }
        return;
    }
    // This reset runs on a single frame, because the category is then 0 and the branch is skipped
    // from then on. The cue changes only in short 1.
    if (tl_get(ctx->atlas_category) != 0 && ctx->atlas_category) {
        tl_set(ctx->atlas_category, 0);
        tl_set(ctx->atlas_league, 0);
        tl_set(ctx->atlas_cursor, 0);
        tl_set(ctx->atlas_scroll, 0);
        if (t->short_id == 1)
            zv_trailer_set_cue(t, "S1 0:13 440 LEAGUES / 5,357 TEAMS");
        return;
    }
    int leagues = ctx->world ? ctx->world->n_leagues : 0;
    // The league hops by `hop` modulo the count. For example, with 440 leagues and hop 19 it shows
    // 0, 19, 38 and so on. A count of 0 leaves the league untouched and avoids the modulo by zero.
    if (tl_beat(t, p2) && ctx->atlas_league && leagues > 0)
        *ctx->atlas_league = (*ctx->atlas_league + hop) % leagues;
}

static void tl_records_scroll(zv_trailer* t, zv_game_ctx* ctx, float period)
{
    // The scroll climbs 2 per beat and stops at 42; for example, 41 becomes 42 and then nothing
    // more happens.
    if (!ctx->records_scroll || *ctx->records_scroll > 41 || !tl_beat(t, period))
        return;
    *ctx->records_scroll = *ctx->records_scroll + 2 > 42 ? 42 : *ctx->records_scroll + 2;
}

static void tl_end_card(zv_trailer* t, zv_game_ctx* ctx, float limit)
{
    if (t->step_timer < limit)
        return;
    // Full-reel mode cycles 1→2→3→1 through `% 3 + 1` and restages the scene. Loop mode restages
    // the same short. With neither set, the end card stays on screen indefinitely.
    if (t->full_reel) {
        t->short_id = t->short_id % 3 + 1;
        zv_trailer_stage_scene(t, ctx);
    } else if (t->loop) {
        zv_trailer_stage_scene(t, ctx);
    }
}

static void tl_open_atlas_rankings(zv_trailer* t, zv_game_ctx* ctx)
{
    tl_set(ctx->atlas_category, 2);
    tl_set(ctx->atlas_cursor, 0);
    tl_set(ctx->atlas_scroll, 0);
    tl_set(ctx->atlas_sheet, -1);
    tl_set(ctx->screen, TL_SCREEN_ATLAS);
    // Zeroing the beat timer makes the first scroll beat on the new screen wait a whole period.
    t->beat_timer = 0;
}

static void tl_short1(zv_trailer* t, zv_game_ctx* ctx, float dt)
{
    zv_match* m = ctx->match;
    // penalty_truth picks between the two scripts: incident kind 1 or 0, review call 2 or 1, and
    // matching cue texts.
    int pen = t->penalty_truth;
    switch (t->step) {
    case 0:
        tl_live_frame(t, ctx, dt);
        // The foul happens at 4.75 s of total running time or when the attacker reaches y 180,
        // whichever comes first.
        if (t->total_time >= 4.75f || tl_attacker_y(ctx) <= 180.0f) {
            tl_trigger(t, ctx, pen ? 1 : 0);
            tl_next(t, "S1 0:05 STRIKER DOWN!");
        }
        break;
    case 1:
        tl_live_frame(t, ctx, dt);
        if (t->step_timer >= 0.85f) {
            tl_open_review(t, ctx, 18, 8, pen ? 1 : 0);
            tl_next(t, "S1 0:06 VAR MONITOR [V]");
        }
        break;
    case 2:
        tl_quiet_frame(ctx, dt);
        if (t->step_timer >= 1.15f)
            tl_next(t, "S1 0:07 SCRUB VAR <<");
        break;
    case 3:
        // Scrubs backwards at 24 replay frames per second until 0.8 s have passed or the playhead
        // is 12 frames before the freeze.
        zv_ref_review_scrub(m, dt * -24.0f);
        zv_crowd_update(m, dt);
        if (t->step_timer >= 0.8f || m->replay_playhead <= t->freeze_frame - 12.0f)
            tl_next(t, "S1 0:08 SCRUB TO IMPACT >>");
        break;
    case 4:
        zv_ref_review_scrub(m, dt * 18.0f);
        zv_crowd_update(m, dt);
        // Scrubbing forward at 18 frames per second can overshoot the freeze frame, so the
        // playhead is snapped back to it exactly before pausing.
        if (m->replay_playhead >= t->freeze_frame || t->step_timer >= 0.85f) {
            m->replay_playhead = t->freeze_frame;
            m->review_paused = 1;
            tl_chime();
            tl_next(t, "S1 0:08 [FREEZE] DIVE OR PEN?");
        }
        break;
    case 5:
        // Re-asserted on every frame of this step, so the review stays paused for the whole 1.25
        // s.
        m->review_paused = 1;
        zv_crowd_update(m, dt);
        if (t->step_timer >= 1.25f) {
            zv_ref_close_review(m);
            m->review_menu = 0;
            m->review_call = pen ? 2 : 1;
            tl_chime();
            tl_next(t, pen ? "S1 0:10 DECIDE: PENALTY!" : "S1 0:10 DECIDE: DIVE!");
        }
        break;
    case 6:
        zv_crowd_update(m, dt);
        if (t->step_timer >= 0.65f) {
            m->review_card = pen ? 1 : 0;
            m->review_menu = 1;
            m->review_call = 1;
            tl_chime();
            tl_next(t, "S1 0:10 CARD: YELLOW");
        }
        break;
    case 7:
        zv_crowd_update(m, dt);
        if (t->step_timer >= 0.6f) {
            zv_ref_judge_decision(m, pen ? 2 : 1, 1);
            tl_next(t, pen ? "S1 0:11 PENALTY AWARDED!" : "S1 0:11 DIVER BOOKED!");
        }
        break;
    case 8:
        tl_quiet_frame(ctx, dt);
        if (t->step_timer >= 1.35f) {
            tl_open_atlas_rankings(t, ctx);
            tl_next(t, "S1 0:12 211 FIFA NATIONS");
        }
        break;
    case 9:
        tl_atlas_sweep(t, ctx, 0.14f, 0.28f, 1, 19);
        if (t->step_timer >= 2.25f) {
            tl_set(ctx->records_scroll, 0);
            tl_set(ctx->screen, TL_SCREEN_MGR_RECORDS);
            t->beat_timer = 0;
            tl_next(t, "S1 0:14 50-YEAR CAREERS");
        }
        break;
    case 10:
        tl_records_scroll(t, ctx, 0.1f);
        if (t->step_timer >= 1.85f) {
            tl_set(ctx->menu_cursor, 2);
            tl_set(ctx->screen, TL_SCREEN_MAIN);
            tl_next(t, "S1 0:16 END CARD (F8:RESTART)");
        }
        break;
    // After step 10 advances, the step number is 11, and every later frame lands here until
    // tl_end_card restages.
    default: tl_end_card(t, ctx, 2.4f); break;
    }
}

// Puts a picker on a club with the club's league, nation, confederation and formation.
static void tl_picker_on(zv_team_picker* p, const zv_world* w, int club)
{
    const zv_club* c = zv_world_club(w, club);
    // An unknown club or a missing picker leaves the picker unchanged; a club without a league
    // gets nation 0.
    if (!p || !c)
        return;
    const zv_league* league = zv_club_league(w, c);
    p->club = club;
    p->league = c->league;
    p->nation = league ? league->nation : 0;
    p->confed = zv_club_region(w, c);
    p->formation = zv_club_formation(c);
}

static void tl_short2(zv_trailer* t, zv_game_ctx* ctx, float dt)
{
    zv_match* m = ctx->match;
    const zv_world* w = ctx->world;
    switch (t->step) {
    case 0:
        // The cursor moves 2 rows per beat, using the same scroll rule as the rankings sweep.
        if (tl_beat(t, 0.13f) && ctx->atlas_cursor) {
            *ctx->atlas_cursor += 2;
            if (*ctx->atlas_cursor > 11)
                tl_set(ctx->atlas_scroll, *ctx->atlas_cursor - 11);
        }
        if (t->step_timer >= 1.65f) {
            tl_set(ctx->atlas_category, 0);
            tl_set(ctx->atlas_league, 0);
            tl_set(ctx->atlas_cursor, 0);
            tl_set(ctx->atlas_scroll, 0);
            t->beat_timer = 0;
            tl_next(t, "S2 0:02 440 LEAGUES");
        }
        break;
    case 1:
        if (tl_beat(t, 0.24f) && ctx->atlas_league && w && w->n_leagues > 0)
            *ctx->atlas_league = (*ctx->atlas_league + 29) % w->n_leagues;
        if (t->step_timer >= 1.65f) {
            tl_picker_on(ctx->home_picker, w, t->home_club);
            tl_picker_on(ctx->away_picker, w, t->away_club);
            tl_set(ctx->setup_side, 0);
            tl_set(ctx->setup_row, 3);
            tl_set(ctx->screen, TL_SCREEN_SETUP);
            tl_next(t, "S2 0:03 5,357 TEAMS + WHISTLE");
        }
        break;
    case 2:
        // Both pickers jump by 173 and 311 clubs modulo the club count on every beat, and only
        // when the world has more than 10 clubs. A picker whose new club is unknown stays where it
        // was.
        if (tl_beat(t, 0.26f) && w && w->n_clubs > 10 && ctx->home_picker && ctx->away_picker) {
            tl_picker_on(ctx->home_picker, w, (ctx->home_picker->club + 173) % w->n_clubs);
            tl_picker_on(ctx->away_picker, w, (ctx->away_picker->club + 311) % w->n_clubs);
            zv_sfx_tick();
        }
        if (t->step_timer >= 1.6f) {
            zv_sfx_play(ZV_SFX_WHISTLE, 0.78f);
            tl_set(ctx->records_scroll, 0);
            tl_set(ctx->screen, TL_SCREEN_MGR_RECORDS);
            t->beat_timer = 0;
            tl_next(t, "S2 0:05 50-YEAR CLUB CAREER");
        }
        break;
    case 3:
        tl_records_scroll(t, ctx, 0.09f);
        if (t->step_timer >= 1.8f) {
            tl_set(ctx->ref_hub_cursor, 0);
            tl_set(ctx->screen, TL_SCREEN_REF_HUB);
            tl_next(t, "S2 0:07 STEP ON PITCH AS REF");
        }
        break;
    case 4:
        if (t->step_timer >= 1.3f) {
            // Stages the refereed match with weather 1 before the live steps below use the match.
            zv_trailer_stage_ref_match(t, ctx, 1);
            tl_next(t, "S2 0:08 LIVE MODE X -> FOUL!");
        }
        break;
    case 5:
        tl_live_frame(t, ctx, dt);
        // The tackle comes after 1.15 s, or earlier if the attacker reaches y 266.
        if (t->step_timer >= 1.15f || tl_attacker_y(ctx) <= 266.0f) {
            tl_trigger(t, ctx, 2);
            tl_next(t, "S2 0:09 RECKLESS TACKLE!");
        }
        break;
    case 6:
        tl_live_frame(t, ctx, dt);
        if (t->step_timer >= 0.72f) {
            tl_open_review(t, ctx, 15, 6, 2);
            tl_next(t, "S2 0:10 CHECK VAR -> FREEZE");
        }
        break;
    case 7:
        // Scrubs forward at 16 frames per second for 0.55 s, then holds on the freeze frame,
        // paused, until the step ends at 1.2 s.
        if (t->step_timer < 0.55f) {
            zv_ref_review_scrub(m, dt * 16.0f);
        } else {
            m->replay_playhead = t->freeze_frame;
            m->review_paused = 1;
        }
        zv_crowd_update(m, dt);
        if (t->step_timer >= 1.2f) {
            zv_ref_close_review(m);
            m->review_card = 1;
            m->review_menu = 1;
            m->review_call = 2;
            tl_chime();
            tl_next(t, "S2 0:11 HAND OUT RED CARD!");
        }
        break;
    case 8:
        zv_crowd_update(m, dt);
        if (t->step_timer >= 0.65f) {
            zv_ref_judge_decision(m, 2, 2);
            tl_next(t, "S2 0:12 STRAIGHT RED CARD!");
        }
        break;
    case 9:
        tl_quiet_frame(ctx, dt);
        if (t->step_timer >= 2.15f) {
            tl_set(ctx->menu_cursor, 1);
            tl_set(ctx->screen, TL_SCREEN_MAIN);
            tl_next(t, "S2 0:14 END CARD (F8:RESTART)");
        }
        break;
    default: tl_end_card(t, ctx, 2.6f); break;
    }
}

static void tl_short3(zv_trailer* t, zv_game_ctx* ctx, float dt)
{
    // One zeroed pad is shared by both sides for the showcase match.
    static const zv_pad_input idle{};
    switch (t->step) {
    case 0:
        // In this step the splash timer is advanced here, so the splash screen animates while the
        // trailer holds it.
        if (ctx->splash_timer)
            *ctx->splash_timer += dt;
        if (t->step_timer >= 2.6f) {
            tl_set(ctx->menu_cursor, 5);
            tl_set(ctx->screen, TL_SCREEN_MAIN);
            tl_next(t, "S3 0:03 TESSARON: PLAIN C++, OWN 2.5D ENGINE");
        }
        break;
    case 1:
        if (t->step_timer >= 1.9f) {
            zv_trailer_showcase_match(t, ctx);
            tl_next(t, "S3 0:05 MODE X 320x240 + SB16");
        }
        break;
    case 2:
        zv_sim_update(ctx->match, &idle, &idle, dt);
        zv_crowd_update(ctx->match, dt);
        if (t->step_timer >= 4.0f) {
            tl_set(ctx->options_cursor, 1);
            tl_set(ctx->options_from, TL_SCREEN_MAIN);
            if (ctx->options_status && ctx->options_status_size > 0)
                snprintf(ctx->options_status, (size_t)ctx->options_status_size, "%s",
                         "MODE X 320x240 | SB16 22KHZ | 107,140 PLAYERS");
            tl_set(ctx->screen, TL_SCREEN_OPTIONS);
            zv_sfx_play(ZV_SFX_TICK, 0.45f);
            t->beat_timer = 0;
            tl_next(t, "S3 0:09 SB16 AUDIO & DOS PAD");
        }
        break;
    case 3:
        if (tl_beat(t, 0.4f) && ctx->options_cursor) {
            // The options cursor steps 1→2→8 and then stays on 8; any other value is left alone.
            if (*ctx->options_cursor == 1)
                *ctx->options_cursor = 2;
            else if (*ctx->options_cursor == 2)
                *ctx->options_cursor = 8;
        }
        if (t->step_timer >= 1.8f) {
            tl_set(ctx->squad_cursor, 0);
            tl_set(ctx->squad_swap, -1);
            tl_set(ctx->screen, TL_SCREEN_SQUAD);
            zv_sfx_play(ZV_SFX_TICK, 0.45f);
            t->beat_timer = 0;
            tl_next(t, "S3 0:10 107,140 PLAYERS DB");
        }
        break;
    case 4:
        if (tl_beat(t, 0.16f) && ctx->squad_cursor)
            *ctx->squad_cursor = (*ctx->squad_cursor + 1) % 20;
        if (t->step_timer >= 1.9f) {
            tl_set(ctx->slot_cursor, 0);
            tl_set(ctx->slot_save_mode, 1);
            tl_set(ctx->slot_return, TL_SCREEN_MAIN);
            if (ctx->slot_message && ctx->slot_message_size > 0)
                snprintf(ctx->slot_message, (size_t)ctx->slot_message_size, "%s",
                         "CHECKSUMMED LOCAL SAVES (CAR_0..3.SAV)");
            tl_set(ctx->screen, TL_SCREEN_MGR_SLOTS);
            zv_sfx_play(ZV_SFX_TICK, 0.45f);
            t->beat_timer = 0;
            tl_next(t, "S3 0:12 LOCAL SAVES");
        }
        break;
    case 5:
        if (tl_beat(t, 0.55f) && ctx->slot_cursor)
            *ctx->slot_cursor = (*ctx->slot_cursor + 1) % 3;
        if (t->step_timer >= 1.8f) {
            tl_open_atlas_rankings(t, ctx);
            tl_next(t, "S3 0:14 211 NATIONS / 440 LEAGUES");
        }
        break;
    case 6:
        tl_atlas_sweep(t, ctx, 0.15f, 0.25f, 2, 23);
        if (t->step_timer >= 2.5f) {
            tl_set(ctx->menu_cursor, 0);
            tl_set(ctx->screen, TL_SCREEN_MAIN);
            tl_next(t, "S3 0:17 END CARD (F8:RESTART)");
        }
        break;
    default: tl_end_card(t, ctx, 2.6f); break;
    }
}

void zv_trailer_timeline(zv_trailer* t, zv_game_ctx* ctx, float dt)
{
    // Returns without a match, since every short reads ctx->match; any short_id other than 1 or 2
    // runs short 3.
    if (!t || !ctx || !ctx->match)
        return;
    if (t->short_id == 1)
        tl_short1(t, ctx, dt);
    else if (t->short_id == 2)
        tl_short2(t, ctx, dt);
    else
        tl_short3(t, ctx, dt);
}
