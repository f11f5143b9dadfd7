// match.h -- the one live match record, its sub-records, states, pitch geometry and random sources
#pragma once

#include <cstdint>

#include "game/world/world.h"

// ---------------------------------------------------------------------------
// States of zv_match.state
enum {
    ZV_STATE_KICKOFF = 0,       // kick-off wait
    ZV_STATE_PLAY = 1,          // in play
    ZV_STATE_GOAL = 2,          // goal pause
    ZV_STATE_THROW_IN = 3,
    ZV_STATE_CORNER = 4,
    ZV_STATE_GOAL_KICK = 5,
    ZV_STATE_FREE_KICK = 6,
    ZV_STATE_PENALTY = 7,       // penalty in a match
    ZV_STATE_OFFSIDE_FK = 8,    // free kick after offside
    ZV_STATE_BREAK = 9,         // break between periods
    ZV_STATE_OVER = 10,         // match over, final
    ZV_STATE_SHOOTOUT = 11,     // shoot-out kick
    ZV_STATE_WHISTLE = 12,      // whistle awaiting the referee's decision
    ZV_STATE_REPLAY = 13,
    ZV_STATE_VAR = 14,          // VAR review
    ZV_STATE_CELEBRATION = 15,  // end-of-match celebration
    ZV_STATE_SUB_PAUSE = 16,    // substitution announcements
    ZV_STATE_STOPPAGE = 17,     // stoppage after a call
    ZV_STATE_WALKOUT = 18
};

// ---------------------------------------------------------------------------
// Pitch geometry, in pitch units of 0.11 m: x across, y along, z up.
constexpr float ZV_PITCH_LEFT = 84.0f;
constexpr float ZV_PITCH_RIGHT = 704.0f;
constexpr float ZV_PITCH_TOP = 92.0f;          // goal line at the top
constexpr float ZV_PITCH_BOTTOM = 1072.0f;     // goal line at the bottom
constexpr float ZV_PITCH_WIDTH = 620.0f;
constexpr float ZV_PITCH_LENGTH = 980.0f;
constexpr float ZV_HALFWAY_Y = 582.0f;
constexpr float ZV_CENTRE_X = 394.0f;
constexpr float ZV_CENTRE_Y = 582.0f;
constexpr float ZV_BOX_HALF_WIDTH = 134.0f;    // penalty area: |x - 394| <= 134
constexpr float ZV_BOX_TOP_Y = 214.0f;         // top area: y <= 214
constexpr float ZV_BOX_BOTTOM_Y = 950.0f;      // bottom area: y >= 950
constexpr float ZV_PEN_SPOT_TOP_Y = 178.0f;
constexpr float ZV_PEN_SPOT_BOTTOM_Y = 986.0f;
constexpr float ZV_POST_LEFT_X = 342.0f;
constexpr float ZV_POST_RIGHT_X = 446.0f;
constexpr float ZV_GOAL_IN_LEFT_X = 345.0f;    // a ball is inside the mouth for 345 < x < 443
constexpr float ZV_GOAL_IN_RIGHT_X = 443.0f;
constexpr float ZV_CROSSBAR_Z = 28.0f;
constexpr float ZV_CAMERA_MAX_X = 468.0f;      // top-left corner of the 320 x 240 view
constexpr float ZV_CAMERA_MAX_Y = 924.0f;
constexpr float ZV_VIEW_W = 320.0f;
constexpr float ZV_VIEW_H = 240.0f;

// ---------------------------------------------------------------------------
// Capacities
constexpr int ZV_TEAM_PLAYERS = 11;
constexpr int ZV_BENCH_SIZE = 5;
constexpr int ZV_MAX_SUBS = 5;
constexpr int ZV_MAX_EVENTS = 16;
constexpr int ZV_MAX_GOALS = 32;
constexpr int ZV_MAX_DECISIONS = 24;
constexpr int ZV_MAX_SUB_NOTICES = 10;
constexpr int ZV_REPLAY_FRAMES = 96;
constexpr int ZV_REPLAY_ACTORS = 22;

// ---------------------------------------------------------------------------
// One side's controls for one match frame; absent (null) means no input.
struct zv_pad_input {
    float stick_x;      // -1..1, positive to the right of the screen
    float stick_y;      // -1..1, positive down the screen (towards larger y)
    int fire_held;
    int fire_pressed;
    int fire_released;
    int sprint;         // player 1 only; read by the referee in referee mode
};
static_assert(sizeof(zv_pad_input) == 24, "zv_pad_input is six 32-bit words");

// ---------------------------------------------------------------------------
// Replay ring frames. Stored unchanged in the highlight files, so the layout
// is exact: little-endian, IEEE singles, no padding.
struct zv_replay_actor {
    float x;
    float y;
    float face_x;
    float face_y;
    float stride_phase;
    uint8_t flags;          // bit0 moving, bit1 lunging, bit2 diving, bit3 kicking,
                            // bit4 off pitch, bit5 dive side >= 0, bits6-7 fall_forward
    uint8_t pose;           // 0..9
    uint8_t height;         // trunc(2 z + 0.5), 0..120
    int8_t lean_x;          // lean x 100, -120..120
    int8_t lean_y;
    int8_t speed_forward;   // speed x 0.5, -120..120
    int8_t speed_side;
    uint8_t stride_blend;   // x 255
    uint8_t recovery;       // get-up progress when down, else landing jolt, x 255
    uint8_t dive_kind;
    uint8_t reserved[2];    // always zero
};
static_assert(sizeof(zv_replay_actor) == 32, "zv_replay_actor is a 32-byte file record");

struct zv_replay_frame {
    float ball_x;
    float ball_y;
    float ball_z;
    float ball_roll;
    float camera_x;
    float camera_y;
    float ref_x;
    float ref_y;
    float ref_face_x;
    float ref_face_y;
    float net_ripple_top;
    float net_ripple_bottom;
    zv_replay_actor actors[ZV_REPLAY_ACTORS];   // home slots 0..10, then away 0..10
};
static_assert(sizeof(zv_replay_frame) == 752, "zv_replay_frame is a 752-byte file record");

// ---------------------------------------------------------------------------
// One footballer on the pitch.
struct zv_match_player {
    float x, y, vx, vy, z, vz;
    float face_x, face_y, lean_x, lean_y, turn_lean, stride_blend, speed_forward, speed_side,
        balance;
    float skid_timer, stagger_timer, down_timer, down_total, bump_cooldown, landing_jolt,
        lunge_vx, lunge_vy;
    float stride_factor, mass_factor;
    float anchor_x, anchor_y;   // formation anchor: fractions of the width and of the own half
    float stride_phase;
    float lunge_timer, knocked_timer, dive_timer, dive_side, touch_cooldown, kick_timer,
        hold_time, dive_target_x, dive_target_y, dive_total, dive_recovery, shot_read_timer,
        control_error, shield_timer, control_delay;
    float run_timer, lateral_offset, depth_offset, space_x, space_y, space_timer, dribble_x,
        dribble_y;
    float condition;            // 0..1
    float fall_timer;
    uint8_t pose;               // 0..9
    uint8_t fall_forward;
    uint8_t dive_kind;
    uint8_t keeper_stretch;
    uint8_t run_type;
    uint8_t temperament;        // 1..7
    uint8_t squad_slot;         // club slot 0..19
    uint8_t injured;
    uint8_t injury_weeks;
    uint8_t red_kind;
    uint8_t goals_scored;
    uint8_t assists;
    uint8_t saves;
    uint8_t tackles_won;
    uint8_t keeper_ball_state;
    uint8_t yellow_cards;
    uint8_t off_pitch;
    uint8_t role;               // 0 goalkeeper, 1 defender, 2 midfielder, 3 forward
    uint8_t shirt;
    uint8_t skin_tone;
    uint8_t hair_colour;
    uint8_t skills[7];          // 1..7
    char name[20];
};

// Pose classes written by the physics step.
enum {
    ZV_POSE_STAND = 0,
    ZV_POSE_RUN = 1,
    ZV_POSE_SKID = 2,
    ZV_POSE_SLIDE = 3,
    ZV_POSE_DIVE = 4,
    ZV_POSE_KICK = 5,
    ZV_POSE_AIR = 6,
    ZV_POSE_OFF_BALANCE = 7,
    ZV_POSE_STAGGER = 8,
    ZV_POSE_DOWN = 9
};

// A substitute on the bench: a whole copy of the club's player record.
typedef zv_player zv_bench_entry;

// One side of the match.
struct zv_team {
    int club;                   // club index in the world
    char name[28];
    char code[4];
    uint8_t rating;
    uint8_t confed;
    uint8_t kit[3];             // shirt, trim, shorts (palette indices)
    uint8_t keeper_kit;

    int formation;              // 0..4
    int tactic;                 // 0..4
    int control;                // 0 player and coach, 1 coach only, 2 computer
    int direction;              // -1: own goal line at y 1072, attacking towards y 92
    int active_slot;

    int goals;
    int shootout_goals;
    int shots;
    int shots_on_target;
    int fouls;
    int yellows;
    int sent_off_count;
    int offsides;
    int corners;
    int subs_used;              // 0..5

    float auto_sub_timer;
    float coach_timer;
    int formation_changes;
    int coach_changes;

    int chaser_slot;
    int cover_slot;
    int mark_target[ZV_TEAM_PLAYERS];
    float line_y;

    int last_passer;
    float last_passer_timer;
    float possession_time;
    float charge_time;
    int charge_active;

    zv_match_player players[ZV_TEAM_PLAYERS];

    zv_bench_entry bench[ZV_BENCH_SIZE];
    uint8_t bench_club_slot[ZV_BENCH_SIZE];
    uint8_t bench_used[ZV_BENCH_SIZE];
    uint8_t bench_status[ZV_BENCH_SIZE];    // 0 fit, 1 injured, 2 suspended
    uint8_t bench_off_club_slot[ZV_BENCH_SIZE];
    uint8_t bench_off_fitness[ZV_BENCH_SIZE];
    uint8_t bench_off_yellows[ZV_BENCH_SIZE];
    uint8_t bench_off_red[ZV_BENCH_SIZE];
    uint8_t bench_off_injury_weeks[ZV_BENCH_SIZE];
    int bench_count;

    uint8_t sub_queue[ZV_MAX_SUBS][2];      // (player slot, bench index)
    int sub_queue_count;
};

// One line of the event log.
struct zv_event {
    int team;
    int minute;                 // whole minutes of the clock + 1
    uint8_t kind;               // 1 card, 2 injury, 3 substitution
    char text[31];              // at most 27 characters
};

// One goal.
struct zv_goal {
    int team;                   // the side credited
    int minute;
    uint8_t own_goal;
    uint8_t deflected_goal;
    char scorer[20];
    char assist[20];            // empty when none
};

// One substitution announcement.
struct zv_sub_notice {
    int team;
    int club;
    int shirt_on;
    int shirt_off;
    uint8_t kit[3];
    char code[4];
    char name_on[20];
    char name_off[20];
};

// One judged referee decision.
struct zv_ref_decision {
    int minute;                 // clock truncated, plus 1
    int kind;                   // incident kind 1..10; 0 for a bare or period whistle
    int verdict;                // 0 correct, 1 wrong, 2 missed
    int points;
    char text[44];
};

// The one open incident of referee mode.
struct zv_incident {
    int active;
    int kind;                   // 1..10
    int team;
    int player;
    int other_team;
    int other_player;
    int in_box;
    int top_line;
    int assistant;              // 0 or 1
    int signalled_team;
    float x;
    float y;
    float time_left;
    float ref_distance;
    int view;                   // line-of-sight class 0..3
    int split;
};

// Incident kinds.
enum {
    ZV_INC_FAIR = 1,
    ZV_INC_CARELESS = 2,
    ZV_INC_RECKLESS = 3,
    ZV_INC_SERIOUS = 4,
    ZV_INC_DIVE = 5,
    ZV_INC_OFFSIDE = 6,
    ZV_INC_TIGHT_ONSIDE = 7,
    ZV_INC_THROW_IN = 8,
    ZV_INC_END_LINE = 9,
    ZV_INC_GOAL = 10
};

// ---------------------------------------------------------------------------
// The match record. Memory only: the field order is fixed, the size is not.
struct zv_match {
    // Header
    int state;
    float state_timer;
    int period;                 // 1, 2 halves; 3, 4 halves of extra time
    int length_minutes;         // real minutes that 90 match minutes last
    float clock;                // match minutes
    int added_minutes;
    int kickoff_team;
    int restart_team;
    int restart_taker;
    float restart_x;
    float restart_y;
    char banner[48];
    char hint[48];
    float banner_timer;
    char tv_channel_text[24];
    char card_banner_name[24];
    char card_banner_code[4];
    int card_banner_shirt;
    int card_banner_kind;       // 1 yellow, 2 red
    float card_banner_timer;
    float momentum;             // -1..1, positive when the home team presses

    // Replay control
    float replay_capture_acc;
    float replay_playhead;
    int replay_head;
    int replay_count;
    int replay_frames_total;
    int replay_window_start;
    int replay_window_len;
    int replay_kind;
    int replay_key_frame;
    float replay_freeze_timer;
    int replay_key_done;
    float replay_speed;
    float replay_focus[4];
    char replay_title[40];
    char replay_caption[48];

    // Call record: the call that stopped play
    int call_kind;
    float call_timer;
    float call_length;
    int call_restart;
    int call_team;
    float call_x;
    float call_y;
    char call_label[32];
    char call_banner[48];
    char call_caption[48];
    int call_off_team;
    int call_off_player;
    int call_other_team;
    int call_other_player;
    int call_card;              // 1 yellow, 2 red
    int call_replay_kind;       // 0 none, 1 penalty, 2 offside, 3 card, 4 foul near goal
    float call_focus[4];
    int call_snapshot_frame;
    int call_snapshot_total;

    // Camera: top-left corner of the 320 x 240 view
    float camera_x;
    float camera_y;
    float camera_vel_x;
    float camera_vel_y;
    float camera_look_x;
    float camera_look_y;

    // Goal nets, 0..1, goals at y 92 and y 1072
    float net_ripple_top;
    float net_ripple_bottom;

    // Options copied in by the caller
    int cup_tie;
    int opt_replays;
    int opt_radar;
    int opt_momentum;

    // Penalty and shoot-out kick
    int shootout_round;
    int pen_team;
    int pen_struck;
    float pen_aim;
    float pen_height;
    float pen_power;
    int pen_stage;
    float pen_runup_timer;
    int pen_keeper_side;
    int pen_keeper_pressed;
    int pen_chip;

    // Free kick
    int fk_direct;
    int fk_kick_type;
    int fk_stage;
    float fk_aim;
    float fk_curl;
    float fk_power;
    float fk_runup_timer;
    float fk_type_cooldown;
    int fk_wall_jumped;

    // User's restart aim
    float restart_aim;
    float restart_power;
    int restart_charging;
    int restart_receiver;

    // Computer coach line
    char coach_banner[44];
    float coach_banner_timer;

    int competition_level;      // 0..3, 3 a final

    // End of match
    int celebration_level;      // 0..4
    int celebration_team;       // -1 draw
    float celebration_timer;
    char celebration_title[40];
    char celebration_caption[44];

    // Conditions
    int attendance_pct;
    int home_support;           // 0..100
    int weather;                // 0 clear, 1 rain, 2 snow, 3 hot
    int kickoff_hour;
    int kickoff_minute;
    int carry_condition;

    // Substitutions
    int forced_sub_team;
    char subst_banner_on[20];
    char subst_banner_off[20];
    char subst_banner_code[4];
    int subst_banner_shirt_on;
    int subst_banner_shirt_off;
    float substitution_banner_timer;
    zv_sub_notice sub_notices[ZV_MAX_SUB_NOTICES];
    int sub_notice_count;
    int sub_notice_shown;
    float sub_notice_timer;
    int sub_return_state;

    // Injury banner
    char injury_banner_name[20];
    char injury_banner_code[4];
    int injury_banner_shirt;
    int injury_banner_serious;
    float injury_banner_timer;

    // Man of the match
    int motm_team;
    int motm_shirt;
    int motm_rating_x10;
    char motm_name[20];

    // Walk-out
    float walkout_timer;
    float walkout_length;
    int walkout_phase;
    int walkout_cheered;

    // Competition texts
    char comp_code[4];
    char comp_name[28];
    char league_name[32];
    int league_tier;

    // Event log
    zv_event events[ZV_MAX_EVENTS];
    int event_count;            // 0..16

    // Ball
    float ball_x;
    float ball_y;
    float ball_z;
    float ball_vx;
    float ball_vy;
    float ball_vz;
    float ball_curl;
    float ball_lift;
    float ball_roll;
    float aftertouch_timer;

    // Touches and possession
    int kick_team;
    int last_touch_team;
    int last_touch_player;
    int chain_team;
    int chain_player;
    float chain_timer;
    int assist_team;
    int assist_player;
    int deflected;
    int holder_team;
    int holder_player;
    // 1 + the side whose goalkeeper released the ball (his throw, kick from his hands or goal
    // kick) while it is on its way or held by the team-mate whose first touch it was: nobody
    // else has touched it since, and it has not been set down or struck by anything else.
    // 0 otherwise, so a cleared record and a cleared ball block hold no release.
    int keeper_released;

    // Offside snapshot
    int offside_team;
    float offside_ball_y;
    float offside_line_y;
    int offside_armed;
    int offside_replay_frame;
    int offside_replay_total;
    float offside_x[ZV_TEAM_PLAYERS];
    float offside_y[ZV_TEAM_PLAYERS];
    uint8_t offside_flag[ZV_TEAM_PLAYERS];
    uint8_t offside_tight[ZV_TEAM_PLAYERS];

    // Pending pass
    int pass_team;
    int pass_receiver;
    float pass_timer;
    float pass_x;
    float pass_y;

    // Ball trail
    float trail_x[6];
    float trail_y[6];
    float trail_z[6];
    int trail_head;
    int trail_count;
    int trail_on;

    // Officials
    float ref_x;
    float ref_y;
    float ref_vx;
    float ref_vy;
    float ref_face_x;
    float ref_face_y;
    float ref_lean_x;
    float ref_lean_y;
    float ref_run_blend;
    float ref_speed_fwd;
    float ref_speed_side;
    float ref_stride;
    float ref_stamina;
    int ref_card;
    float ref_card_timer;
    float ref_whistle_timer;
    float heat;                 // pressure meter 0..100
    float contact_mark_x;
    float contact_mark_y;
    float contact_mark_timer;
    float ar_x[2];
    float ar_y[2];
    float ar_flag_timer[2];
    int ar_flag_pose[2];
    float ref_factor;

    // Referee mode
    int referee_mode;
    int ref_confed;
    int ref_level;
    int review_kind;
    int review_menu;
    int review_call;
    int review_card;
    zv_incident incident;
    zv_ref_decision decisions[ZV_MAX_DECISIONS];
    int decision_count;
    int decisions_right;
    int decisions_wrong;
    int decisions_missed;
    int view_samples;
    int view_good;
    int view_side_on;
    int view_blocked;
    int view_far;
    int view_now;
    float view_sample_timer;
    int split_now;
    float ref_grade;            // 1.0..10.0, written by the referee career
    int ref_points_change;      // -40..+35
    int ref_points_before;
    int ref_points_after;
    int ref_graded;

    // Advisory lines
    char ar_line[36];
    char fourth_line[36];
    char var_line[40];
    char ref_banner[44];
    float advice_show_timer;
    int var_advised;
    int incident_reviewed;
    int review_count;
    int review_paused;
    int review_speed_index;

    // Referee-mode evidence and memory
    float offside_evidence_line;
    float offside_evidence_y;
    float offside_evidence_x;
    int offside_evidence_total;
    int offside_evidence_tight;
    int restart_whistle;
    int time_up;
    int goal_check_kind;
    int last_playon_kind;
    int last_playon_team;
    int last_playon_player;
    float last_playon_age;
    float dead_ball_timer;
    float advice_timer;

    zv_team teams[2];           // home first

    zv_goal goals[ZV_MAX_GOALS];
    int goal_count;             // 0..32
};

// ---------------------------------------------------------------------------
// Random sources of the simulation. Both live outside the match record, start
// at fixed values when the program starts and are never reseeded, so the same
// sequence of matches and inputs draws the same numbers.

// Builds the 256-entry decision table (once per run; later calls do nothing).
void zv_sim_decision_table_build(void);

// Decision draw: pre-increments the cursor and returns
// table[(cursor ^ salt) & 255], a byte 0..255.
int zv_sim_draw_decision(uint32_t salt);

// Jitter draw: steps the generator and returns a float in [0, 1).
float zv_sim_draw_jitter(void);

// The linear congruential step shared by every generator of the simulation.
static inline uint32_t zv_sim_lcg_step(uint32_t x)
{
    return x * 1664525u + 1013904223u;
}

// The goal record of the most recent goal, or null when no goal has been scored or the most
// recent one came after the list was full (the record would then name an older goal).
const zv_goal* zv_sim_latest_goal(const zv_match* m);
