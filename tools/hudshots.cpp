// hudshots.cpp -- writes the docs/ pictures of the match view's broadcast graphics and
// lighting: whole frames of matches set up by the simulation and put into each state, drawn
// by the match frame and written through the headless host. Run from the game folder.
#include <cstdio>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/video/vga.h"
#include "game/present/frame.h"
#include "game/present/lighting.h"
#include "game/present/ui_images.h"
#include "game/sim/match.h"
#include "game/sim/penalty.h"
#include "game/sim/refmode.h"
#include "game/sim/restart_setup.h"
#include "game/sim/setup.h"
#include "game/sim/update.h"
#include "game/sim/walkout.h"
#include "game/world/world.h"
#include "platform/host/host.h"
#include "platform/pc/clock.h"
#include "platform/pc/pc.h"

// The one world every scene plays in: allocated and loaded once in main, read by each match
// set-up, and freed at the end.
static zv_world shots_world;
// The single match that every scene draws. Each scene function re-initialises it. Between shots,
// shots_states and shots_referee restore a by-value snapshot, so one shot's edits do not carry
// into the next.
static zv_match shots_match;
static sb_config shots_sound = {0x220, 5, 1, 22050};

// Draws the match into the VGA back buffer with the given pause flag and UI clock, then shows it.
// The headless host then writes the shown frame as docs/<name>.png. A failed write is only
// printed, so the remaining shots still run.
static void shots_write(const zv_match* m, int paused, float ui_time, const char* name)
{
    uint8_t* back = vga_back_buffer();
    zv_rndr_match(back, m, paused, ui_time);
    vga_flip(back);
    char path[128];
    // snprintf cuts a path longer than 127 characters instead of running past the buffer; every
    // name passed in this file is far shorter.
    snprintf(path, sizeof path, "docs/%s.png", name);
    if (!headless_write_frame(path))
        printf("hudshots: could not write %s\n", path);
    else
        printf("hudshots: %s\n", path);
}

static void shots_run(zv_match* m, const zv_pad_input* a, const zv_pad_input* b, float seconds)
{
    // Fixed 0.02 s ticks run until at least `seconds` have passed. 0.5 gives about 25 updates,
    // since the float sum can add one, and 0.0 gives none.
    for (float t = 0; t < seconds; t += 0.02f)
        zv_sim_update(m, a, b, 0.02f);
}

// A friendly between the world's first two clubs, played on by the computer for some seconds.
static zv_match* shots_play(int weather, int hour, float seconds, int home_control)
{
    zv_match* m = &shots_match;
    zv_sim_init(m, &shots_world, 0, 1, 0, 1, home_control, 2, 5, 1);
    zv_sim_set_conditions(m, weather, hour, 0);
    m->opt_radar = 1;
    m->opt_momentum = 1;
    m->opt_replays = 1;
    m->attendance_pct = 90;
    // Every caller in this file passes 0.0 seconds. So this runs no ticks, and the match comes
    // back just as set up, before any kick-off.
    shots_run(m, nullptr, nullptr, seconds);
    return m;
}

// The home pad as it is for `aim` seconds, then fire pressed and held for `charge` seconds.
static void shots_press(zv_match* m, zv_pad_input* pad, const zv_pad_input* b, float aim,
                        float charge)
{
    shots_run(m, pad, b, aim);
    // Pressed and held are both set for one tick, so that tick sees a fresh press. Pressed is then
    // cleared while held stays set, and the following run of ticks is the charge.
    pad->fire_pressed = pad->fire_held = 1;
    zv_sim_update(m, pad, b, 0.02f);
    pad->fire_pressed = 0;
    shots_run(m, pad, b, charge);
}

static void shots_walkout()
{
    // No kick-off is called here, so the updates below run the match on from its set-up state.
    zv_match* m = shots_play(0, 15, 0.0f, 0);
    m->competition_level = 2;
    float stops[3] = {2.0f, 5.0f, 7.0f};
    const char* names[3] = {"hud_walkout_stage0", "hud_walkout_coin_toss", "hud_walkout_kickoff"};
    // `done` carries over between stops, so the shots land 2, 5 and 7 s in, after about 100, 150
    // and 100 further ticks. Each shot's UI clock is the simulated time reached.
    float done = 0.0f;
    for (int k = 0; k < 3; k++) {
        for (; done < stops[k]; done += 0.02f)
            zv_sim_update(m, nullptr, nullptr, 0.02f);
        shots_write(m, 0, done, names[k]);
    }
}

static void shots_states()
{
    zv_match* m = shots_play(0, 15, 0.0f, 0);
    zv_sim_kickoff(m);
    for (float t = 0; t < 6.0f; t += 0.02f)
        zv_sim_update(m, nullptr, nullptr, 0.02f);
    // Snapshot after kick-off and 6 s of computer play. Each later block starts again from `*m =
    // saved`, so the scenes differ only in the fields they set.
    zv_match saved = *m;

    m->state = ZV_STATE_PLAY;
    m->momentum = 0.35f;
    // The same state is written twice, unpaused and then with the pause flag, giving the play view
    // and the pause panel from one moment.
    shots_write(m, 0, 10.0f, "hud_play_radar_card");
    shots_write(m, 1, 10.0f, "hud_pause_panel_coach");

    *m = saved;
    m->state = ZV_STATE_GOAL;
    m->teams[0].goals = 1;
    m->goal_count = 1;
    m->goals[0] = zv_goal{0, 23, 0, 0, "ORVANE", "TESKO"};
    shots_write(m, 0, 11.0f, "hud_goal_banner");

    *m = saved;
    m->state = ZV_STATE_CELEBRATION;
    m->teams[0].goals = 2;
    m->celebration_team = 0;
    m->celebration_level = 4;
    snprintf(m->celebration_title, sizeof m->celebration_title, "CHAMPIONS!");
    // A longer name is cut to what the 44-byte caption holds.
    snprintf(m->celebration_caption, sizeof m->celebration_caption, "%.25s WIN THE FINAL 2-0",
             m->teams[0].name);
    shots_write(m, 0, 12.3f, "hud_end_celebration_final");

    // The set pieces are arranged by the simulation's own restart set-up and then played by
    // the home side's pad: taker, ball, wall and camera stand where a match puts them.
    int up = m->teams[0].direction < 0;   // the home side attacks the top goal
    // One pad value serves all the set pieces and is reset with zv_pad_input{} before each one, so
    // a stick left over from one scene does not steer the next.
    zv_pad_input pad{};
    *m = saved;
    // The corner spot's y is 98 or 1066 depending on `up`, and stick_y flips sign with it. The
    // same aim is therefore taken at whichever end the home side attacks.
    zv_sim_setup_restart(m, ZV_STATE_CORNER, 0, 698.0f, up ? 98.0f : 1066.0f, "CORNER KICK");
    pad.stick_x = -0.8f;
    pad.stick_y = up ? 0.45f : -0.45f;
    // 0.6 s of aiming, the fire tick, then 0.3 s of charge, and the frame is drawn mid-charge.
    shots_press(m, &pad, nullptr, 0.6f, 0.3f);
    shots_write(m, 0, 13.0f, "hud_corner_aim");

    *m = saved;
    zv_sim_setup_penalty(m, 0, 1);   // the away side's penalty; the home keeper guesses left
    pad = zv_pad_input{};
    pad.stick_x = -0.8f;
    // Half a second of that held stick passes before the frame is taken.
    shots_run(m, &pad, nullptr, 0.5f);
    shots_write(m, 0, 13.0f, "hud_penalty_dive_guide");

    *m = saved;
    m->state = ZV_STATE_SUB_PAUSE;
    m->sub_notice_count = 2;
    m->sub_notice_shown = 0;
    m->sub_notice_timer = 1.2f;
    zv_sub_notice* n = &m->sub_notices[0];
    *n = zv_sub_notice{};
    n->team = 0;
    n->club = m->teams[0].club;
    n->shirt_on = 17;
    n->shirt_off = 9;
    // Copies the first three kit bytes and four code bytes from the home team.
    memcpy(n->kit, m->teams[0].kit, 3);
    memcpy(n->code, m->teams[0].code, 4);
    snprintf(n->name_on, sizeof n->name_on, "DARVELL");
    snprintf(n->name_off, sizeof n->name_off, "KOSTREV");
    shots_write(m, 0, 13.0f, "hud_substitution_board");

    *m = saved;
    m->state = ZV_STATE_STOPPAGE;
    m->call_kind = 3;
    m->call_card = 2;
    m->call_team = 1;
    m->call_off_team = 0;
    m->call_off_player = 4;
    m->call_length = 2.8f;
    m->call_timer = 1.1f;
    m->call_replay_kind = 3;
    // The caption names home player 4, the same player given by call_off_team 0 and
    // call_off_player 4. The camera below is placed 160 and 120 up and to the left of that player.
    snprintf(m->call_caption, sizeof m->call_caption, "#%d %s - SERIOUS FOUL PLAY",
             m->teams[0].players[4].shirt, m->teams[0].players[4].name);
    m->camera_x = m->teams[0].players[4].x - 160.0f;
    m->camera_y = m->teams[0].players[4].y - 120.0f;
    shots_write(m, 0, 13.0f, "hud_red_card_banner");

    *m = saved;
    zv_sim_setup_restart(m, ZV_STATE_FREE_KICK, 0, 330.0f, up ? 300.0f : 864.0f, "FREE KICK");
    pad = zv_pad_input{};
    pad.stick_y = 0.6f;   // one step along the kick types
    // A first 0.1 s with the stick pushed along y, then a fresh pad for the aim, so the kick-type
    // change and the aim arrive as separate inputs.
    shots_run(m, &pad, nullptr, 0.1f);
    pad = zv_pad_input{};
    pad.stick_x = 0.5f;
    shots_press(m, &pad, nullptr, 0.3f, 0.45f);
    shots_write(m, 0, 13.0f, "hud_free_kick_aim");
}

static void shots_referee()
{
    zv_match* m = &shots_match;
    // The referee match has its own initialiser. The conditions then set hour 20 for the night
    // strip.
    zv_sim_init_referee(m, &shots_world, 0, 1, 0, 2, 0.85f, 5);
    zv_sim_set_conditions(m, 0, 20, 0);
    m->opt_radar = 1;
    zv_sim_kickoff(m);
    // The referee whistles for the kick-off; then play runs on.
    zv_pad_input whistle{};
    // A press tick followed by a release tick carrying only fire_released makes the whistle a
    // complete tap.
    whistle.fire_held = whistle.fire_pressed = 1;
    zv_sim_update(m, &whistle, nullptr, 0.02f);
    whistle = zv_pad_input{};
    whistle.fire_released = 1;
    zv_sim_update(m, &whistle, nullptr, 0.02f);
    // Play runs for up to 6 s and stops early if the match reaches the whistle state by itself.
    for (float t = 0; t < 6.0f && m->state != ZV_STATE_WHISTLE; t += 0.02f)
        zv_sim_update(m, nullptr, nullptr, 0.02f);
    printf("hudshots: referee match in state %d with %d replay frames\n", m->state,
           m->replay_count);
    zv_match saved = *m;
    // The four menu shots below edit one state in place without restoring it. Each inherits the
    // previous shot's fields unless it sets them again, so time_up and the AR and VAR lines stay
    // set throughout.
    m->state = ZV_STATE_WHISTLE;
    m->incident = zv_incident{};
    m->incident.active = 1;
    m->incident.kind = ZV_INC_RECKLESS;
    m->incident.team = 1;
    m->incident.view = 2;
    m->review_kind = 0;
    m->review_call = 2;
    m->time_up = 1;
    snprintf(m->ar_line, sizeof m->ar_line, "AR1: CONTACT, NO FLAG");
    snprintf(m->var_line, sizeof m->var_line, "VAR: CHECKING THE CHALLENGE");
    m->var_advised = 1;
    shots_write(m, 0, 20.0f, "hud_referee_whistle_menu");
    m->review_menu = 1;
    m->review_call = 1;
    shots_write(m, 0, 20.0f, "hud_referee_card_menu");
    m->review_menu = 0;
    m->review_kind = 1;
    m->incident.kind = ZV_INC_THROW_IN;
    m->incident.signalled_team = 1;
    m->review_call = 1;
    m->var_advised = 0;
    shots_write(m, 0, 20.0f, "hud_referee_ball_out_menu");
    m->review_kind = 2;
    m->incident.kind = ZV_INC_GOAL;
    m->incident.team = 0;
    m->review_call = 0;
    m->split_now = 1;
    shots_write(m, 0, 20.2f, "hud_referee_goal_check_menu");

    *m = saved;
    shots_write(m, 0, 21.0f, "hud_referee_strip_night");
    shots_write(m, 1, 21.0f, "hud_pause_panel_referee");

    // VAR monitor on an offside goal check, the playhead near the incident.
    *m = saved;
    m->state = ZV_STATE_PLAY;
    // The offside evidence, incident position and replay fields are only set when the review
    // opens. Otherwise a message is printed and no monitor shot is written.
    if (zv_ref_open_review(m)) {
        m->incident.active = 1;
        m->incident.kind = ZV_INC_GOAL;
        m->goal_check_kind = ZV_INC_OFFSIDE;
        float ay = m->ball_y - 40.0f;
        m->offside_evidence_line = ay + 9.0f;
        m->offside_evidence_y = ay;
        m->offside_evidence_x = m->ball_x + 30.0f;
        m->offside_evidence_tight = 0;
        m->incident.x = m->ball_x;
        m->incident.y = m->ball_y;
        // The key frame sits six frames before the end of the replay window. The playhead rests
        // 0.4 frame past it, with the review paused.
        m->replay_key_frame = m->replay_window_len - 6;
        m->replay_playhead = (float)(m->replay_window_len - 6) + 0.4f;
        m->review_paused = 1;
        shots_write(m, 0, 22.0f, "hud_var_monitor_offside");
    } else {
        printf("hudshots: the VAR review did not open\n");
    }
}

static void shots_replays()
{
    zv_match* m = shots_play(1, 21, 0.0f, 0);
    zv_sim_kickoff(m);
    for (float t = 0; t < 6.0f; t += 0.02f)
        zv_sim_update(m, nullptr, nullptr, 0.02f);
    // The window takes at most 40 recorded frames, and fewer when fewer have been recorded.
    int n = m->replay_count < 40 ? m->replay_count : 40;
    m->state = ZV_STATE_REPLAY;
    m->replay_window_len = n;
    // The start is the head moved back n frames and wrapped into 0..95. The double modulo is
    // needed because C's % keeps the sign: head 10 and n 40 give -30 % 96 = -30, then +96 = 66.
    m->replay_window_start = ((m->replay_head - n) % 96 + 96) % 96;
    m->replay_kind = 2;
    m->replay_key_frame = n - 8;
    m->replay_playhead = (float)(n - 8);
    m->replay_freeze_timer = 0.5f;
    m->replay_speed = 0.0f;
    m->replay_focus[0] = m->ball_x;
    m->replay_focus[1] = m->ball_y;
    m->replay_focus[2] = m->ball_y - 30.0f;
    m->replay_focus[3] = m->ball_y - 40.0f;
    snprintf(m->replay_title, sizeof m->replay_title, "OFFSIDE REVIEW");
    snprintf(m->replay_caption, sizeof m->replay_caption, "ASSISTANT'S FLAG: ATTACKER AHEAD");
    shots_write(m, 0, 30.0f, "hud_replay_offside_night_rain");
    // The second shot reuses the replay state. It switches to kind 0 playing at 0.55 speed with no
    // freeze, and adds an away goal for the goal caption.
    m->replay_kind = 0;
    m->replay_freeze_timer = 0.0f;
    m->replay_speed = 0.55f;
    m->replay_playhead = 12.3f;
    m->teams[1].goals = 1;
    m->goal_count = 1;
    m->goals[0] = zv_goal{1, 14, 0, 0, "VANTERO", "PELLISK"};
    shots_write(m, 0, 30.0f, "hud_replay_instant_goal");
}

static void shots_lighting()
{
    struct { int weather, hour; const char* name; } cases[] = {
        {0, 15, "light_clear_afternoon"}, {0, 18, "light_dusk_glare"},
        {1, 21, "light_night_rain_glare"}, {0, 20, "light_night_clear_glare"},
    };
    for (auto& c : cases) {
        // Each case re-initialises the match with its own weather and hour and plays 3 s after
        // kick-off.
        zv_match* m = shots_play(c.weather, c.hour, 0.0f, 2);
        zv_sim_kickoff(m);
        for (float t = 0; t < 3.0f; t += 0.02f)
            zv_sim_update(m, nullptr, nullptr, 0.02f);
        // Every lighting shot uses the same camera position, with the radar off and the banner
        // timer zeroed.
        m->camera_x = 40.0f;
        m->camera_y = 20.0f;
        m->opt_radar = 0;
        m->banner_timer = 0.0f;
        shots_write(m, 0, 40.0f, c.name);
    }
}

int main()
{
    // Start-up order: platform reset and the stepped clock come before engine_init, then lighting,
    // sprites and the world that the scenes need. Teardown at the end runs roughly in reverse.
    pc_reset();
    clock_set_stepped(1, 1193);
    engine_config config{};
    config.title = "hudshots";
    config.palette_path = "ASSTS\\PAL\\DERIDO.PAL";
    config.sound = &shots_sound;
    config.flags = 0x87;
    config.video_param = 1;
    // If the engine does not start, the tool exits with 1 before anything is drawn.
    if (!engine_init(&config)) {
        printf("hudshots: engine start failed (run from the game folder)\n");
        return 1;
    }
    zv_light_init();
    zv_sprites_load_all();
    if (!zv_world_alloc(&shots_world))
        return 1;
    // When the world file does not load, the fallback world is filled in so the scenes still have
    // clubs to play.
    if (!zv_world_load(&shots_world, "ASSTS\\ZVDB\\WORLD.VDB"))
        zv_world_load_fallback(&shots_world);
    shots_walkout();
    shots_states();
    shots_referee();
    shots_replays();
    shots_lighting();
    zv_light_shutdown();
    zv_sprites_free_all();
    zv_world_free(&shots_world);
    engine_shutdown();
    return 0;
}
