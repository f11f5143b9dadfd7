// Playing a match from the menus, driven by scripted keys through the headless host: set-up
// edits (a TAB in the same frame included) and kick-off, the match screen's control records and
// free-kick type keys, the substitutions screen's queue
// and immediate changes (and the match held still behind it), the full-time and assessor
// reports' texts and keys, a failed reel save named when leaving, and the highlights archive's
// playback and deletion.
#include "tests/game/shell/shell_fixture.h"
#include "tests/support/as_nobody.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/kept_file.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/core/console.h"
#include "game/present/hgl_file.h"
#include "game/present/highlight.h"
#include "game/present/toolkit.h"
#include "game/shell/hgl_archive.h"
#include "game/shell/matchscreen.h"
#include "game/shell/pickers.h"
#include "game/shell/ref_screens.h"
#include "game/shell/report.h"
#include "game/shell/setup.h"
#include "game/shell/subs_screen.h"
#include "game/sim/match.h"
#include "game/sim/replay.h"
#include "game/sim/restart_setup.h"

namespace {

enum : uint8_t {
    K_ESC = 0x01, K_1 = 0x02, K_2 = 0x03, K_3 = 0x04, K_4 = 0x05, K_TAB = 0x0F, K_Q = 0x10,
    K_W = 0x11, K_E = 0x12, K_R = 0x13, K_T = 0x14,
    K_I = 0x17, K_P = 0x19, K_ENTER = 0x1C, K_LCTRL = 0x1D, K_A = 0x1E, K_S = 0x1F, K_D = 0x20,
    K_G = 0x22, K_H = 0x23, K_J = 0x24, K_K = 0x25, K_L = 0x26, K_C = 0x2E, K_N = 0x31,
    K_RSHIFT = 0x36, K_SPACE = 0x39, K_F3 = 0x3D, K_UP = 0x48, K_LEFT = 0x4B, K_RIGHT = 0x4D,
    K_DOWN = 0x50
};

struct Flow : ShellTree {
    zv_shell* sh() { return zv_shell_get(); }
    zv_match* match() { return zv_shell_match(); }

    // Keys held down through one frame; released in the next.
    void hold(std::initializer_list<uint8_t> keys)
    {
        for (uint8_t k : keys)
            headless_script_key(base + (uint32_t)f, k);
        run_to(f);
    }
    void release(std::initializer_list<uint8_t> keys)
    {
        for (uint8_t k : keys)
            headless_script_key(base + (uint32_t)f + 1, (uint8_t)(k | 0x80));
        run_to(f + 1);
        f += 2;
    }
    // A friendly under way in open play.
    void friendly_in_play()
    {
        to_menu();
        press(K_ENTER);
        ASSERT_EQ(sh()->screen, ZV_SCR_FRIENDLY_SETUP);
        press(K_ENTER);
        ASSERT_EQ(sh()->screen, ZV_SCR_MATCH);
        match()->state = ZV_STATE_PLAY;
    }
    // The same with replay frames recorded, so a clip can be captured.
    zv_match* friendly_with_replay()
    {
        friendly_in_play();
        zv_match* m = match();
        for (int k = 0; k < 30; k++)
            zv_replay_capture_frame(m);
        return m;
    }
    // The same with a goal's clip, which the frame that captured it wrote to slot 0.
    zv_match* friendly_with_a_saved_goal()
    {
        zv_match* m = friendly_with_replay();
        EXPECT_EQ(zv_hgl_capture_clip(m, ZV_HGL_GOAL, 20, -1, 0, 0, 0, 0, "GOAL!", ""), 1);
        run_to(f);
        f++;
        EXPECT_EQ(sh()->last_hgl_slot, 0);
        return m;
    }
};

TEST_F(Flow, SetUpKeysEditTheSettingsAndKickOffUsesThem)
{
    to_menu();
    press(K_ENTER);
    ASSERT_EQ(sh()->screen, ZV_SCR_FRIENDLY_SETUP);
    zv_setup_state* st = zv_setup_get();
    EXPECT_EQ(st->squad, -1);
    EXPECT_EQ(st->row, 3);
    struct { uint8_t key; int minutes, hour, weather, extra, row, side; } steps[] = {
        {K_T, 7, 15, 0, 1, 3, 0},   {K_T, 10, 15, 0, 1, 3, 0},  {K_T, 3, 15, 0, 1, 3, 0},
        {K_T, 5, 15, 0, 1, 3, 0},   {K_K, 5, 18, 0, 1, 3, 0},   {K_K, 5, 20, 0, 1, 3, 0},
        {K_K, 5, 13, 0, 1, 3, 0},   {K_G, 5, 13, 1, 1, 3, 0},   {K_E, 5, 13, 1, 0, 3, 0},
        {K_DOWN, 5, 13, 1, 0, 4, 0}, {K_UP, 5, 13, 1, 0, 3, 0}, {K_TAB, 5, 13, 1, 0, 3, 1},
    };
    for (const auto& s : steps) {
        press(s.key);
        EXPECT_EQ(sh()->setup_minutes, s.minutes) << (int)s.key;
        EXPECT_EQ(st->hour, s.hour) << (int)s.key;
        EXPECT_EQ(st->weather, s.weather) << (int)s.key;
        EXPECT_EQ(sh()->setup_extra_time, s.extra) << (int)s.key;
        EXPECT_EQ(st->row, s.row) << (int)s.key;
        EXPECT_EQ(st->active_side, s.side) << (int)s.key;
    }
    // The away picker on the team row: right steps its club (a league of two wraps).
    int away = zv_picker_away()->club;
    press(K_RIGHT);
    EXPECT_NE(zv_picker_away()->club, away);
    press(K_RIGHT);
    EXPECT_EQ(zv_picker_away()->club, away);
    // The squad sheet swallows every key but its closers: confirm closes, it does not kick off.
    press(K_I);
    EXPECT_EQ(st->squad, zv_picker_away()->club);
    press(K_TAB);
    press(K_DOWN);
    EXPECT_EQ(st->active_side, 1);
    EXPECT_EQ(st->row, 3);
    press(K_ENTER);
    EXPECT_EQ(st->squad, -1);
    EXPECT_EQ(sh()->screen, ZV_SCR_FRIENDLY_SETUP);
    // The away picker onto the other club, ten minutes, rain at 20:00, and the match record
    // carries them.
    press(K_RIGHT);
    ASSERT_NE(zv_picker_away()->club, zv_picker_home()->club);
    press(K_T);
    press(K_T);
    press(K_K);
    press(K_K);
    press(K_K);
    ASSERT_EQ(sh()->setup_minutes, 10);
    ASSERT_EQ(st->hour, 20);
    press(K_ENTER);
    ASSERT_EQ(sh()->screen, ZV_SCR_MATCH);
    EXPECT_EQ(match()->length_minutes, 10);
    EXPECT_EQ(match()->weather, 1);
    EXPECT_EQ(match()->kickoff_hour, 20);
    EXPECT_EQ(match()->teams[0].club, zv_picker_home()->club);
    EXPECT_EQ(match()->teams[1].club, zv_picker_away()->club);
    EXPECT_EQ(match()->competition_level, 0);
    EXPECT_EQ(zv_hgl_clip_count(), 0);
}

TEST_F(Flow, SetUpEditsInTheFrameOfATabGoToThePickerChosenBeforeIt)
{
    to_menu();
    press(K_ENTER);
    ASSERT_EQ(sh()->screen, ZV_SCR_FRIENDLY_SETUP);
    zv_setup_state* st = zv_setup_get();
    ASSERT_EQ(st->active_side, 0);
    ASSERT_EQ(st->row, 3);
    // Both pickers start on the first of the built-in world's two clubs.
    ASSERT_EQ(zv_picker_home()->club, 0);
    ASSERT_EQ(zv_picker_away()->club, 0);
    keys({K_TAB, K_RIGHT});   // the home club steps; the away side is active after
    EXPECT_EQ(st->active_side, 1);
    EXPECT_EQ(zv_picker_home()->club, 1);
    EXPECT_EQ(zv_picker_away()->club, 0);
    keys({K_TAB, K_I});       // the away club's sheet; the home side is active after
    EXPECT_EQ(st->active_side, 0);
    EXPECT_EQ(st->squad, 0);
    press(K_ESC);
    ASSERT_EQ(st->squad, -1);
    keys({K_TAB, K_LEFT});
    EXPECT_EQ(st->active_side, 1);
    EXPECT_EQ(zv_picker_home()->club, 0);
    EXPECT_EQ(zv_picker_away()->club, 0);
    EXPECT_EQ(sh()->screen, ZV_SCR_FRIENDLY_SETUP);
}

TEST_F(Flow, SetUpRowIsClampedOnTheShorterScreenAndEscGoesBack)
{
    to_menu();
    press(K_ENTER);
    zv_setup_get()->row = 5;
    sh()->screen = ZV_SCR_REF_SETUP;
    run_to(f);
    f++;
    EXPECT_EQ(zv_setup_get()->row, 4);
    press(K_E);   // no extra time on the referee screen
    EXPECT_EQ(sh()->setup_extra_time, 1);
    press(K_ESC);
    EXPECT_EQ(sh()->screen, ZV_SCR_REF_MENU);
    sh()->screen = ZV_SCR_FRIENDLY_SETUP;
    press(K_ESC);
    EXPECT_EQ(sh()->screen, ZV_SCR_MAIN_MENU);
}

TEST_F(Flow, KeysAndJoysticksFillTheControlRecords)
{
    friendly_in_play();
    struct {
        std::initializer_list<uint8_t> keys;
        float x1, y1;
        int fire1;
        float x2, y2;
        int fire2;
    } rows[] = {
        {{K_A, K_D}, 0, 0, 0, 0, 0, 0},
        {{K_LEFT}, -1, 0, 0, 0, 0, 0},
        {{K_D, K_W}, 1, -1, 0, 0, 0, 0},
        {{K_DOWN, K_S}, 0, 2, 0, 0, 0, 0},
        {{K_SPACE}, 0, 0, 1, 0, 0, 0},
        {{K_LCTRL}, 0, 0, 1, 0, 0, 0},
        {{K_J, K_I}, 0, 0, 0, -1, -1, 0},
        {{K_L, K_K, K_RSHIFT}, 0, 0, 0, 1, 1, 1},
    };
    for (const auto& r : rows) {
        hold(r.keys);
        zv_pad_input p1, p2;
        zv_match_build_pads(&p1, &p2);
        EXPECT_EQ(p1.stick_x, r.x1);
        EXPECT_EQ(p1.stick_y, r.y1);
        EXPECT_EQ(p1.fire_held, r.fire1);
        EXPECT_EQ(p1.fire_pressed, r.fire1);
        EXPECT_EQ(p1.fire_released, 0);
        EXPECT_EQ(p2.stick_x, r.x2);
        EXPECT_EQ(p2.stick_y, r.y2);
        EXPECT_EQ(p2.fire_held, r.fire2);
        release(r.keys);
        zv_match_build_pads(&p1, &p2);
        EXPECT_EQ(p1.fire_held, 0);
        EXPECT_EQ(p1.fire_released, r.fire1);
        EXPECT_EQ(p2.fire_released, r.fire2);
        EXPECT_EQ(p1.stick_x, 0.0f);
    }
    // Who the local player manages.
    zv_match* m = match();
    EXPECT_EQ(zv_human_side(), 0);
    m->teams[0].control = 2;
    m->teams[1].control = 1;
    EXPECT_EQ(zv_human_side(), 1);
    m->teams[1].control = 2;
    EXPECT_EQ(zv_human_side(), -1);
    m->teams[0].control = 0;
    m->referee_mode = 1;
    EXPECT_EQ(zv_human_side(), -1);
    m->referee_mode = 0;
}

TEST_F(Flow, KickTypeKeysActOnlyWhileTheDirectFreeKickIsBeingAimedByAPerson)
{
    friendly_in_play();
    zv_match* m = match();
    const int dir = m->teams[0].direction;
    const float goal_y = dir > 0 ? 1072.0f : 92.0f;
    struct {
        float from_goal;   // distance of the spot from the goal team 0 attacks
        int direct, stage, control;
        uint8_t key;
        int type;          // the kick type after the frame
    } cases[] = {
        {250.0f, 1, 0, 0, K_2, 1},
        {250.0f, 1, 0, 0, K_4, 3},
        {300.0f, 0, 0, 0, K_1, 3},   // indirect: no aim to set a type on
        {250.0f, 1, 1, 0, K_3, 0},   // already charging
        {250.0f, 1, 0, 2, K_2, 0},   // the computer takes it
    };
    for (const auto& c : cases) {
        m->teams[0].control = 0;
        zv_sim_setup_restart(m, ZV_STATE_FREE_KICK, 0, 394.0f, goal_y - (float)dir * c.from_goal,
                             "FREE KICK");
        ASSERT_EQ(m->state, ZV_STATE_FREE_KICK);
        ASSERT_EQ(m->fk_direct, c.direct) << c.from_goal;
        m->fk_stage = c.stage;
        m->teams[0].control = c.control;
        int before = m->fk_kick_type;
        press(c.key);
        ASSERT_EQ(m->state, ZV_STATE_FREE_KICK);
        EXPECT_EQ(m->fk_kick_type, c.type) << "key " << (int)c.key << " over " << before;
    }
}

TEST_F(Flow, PauseMenuLeavesForTheSetUpAndF3OpensTheSubstitutions)
{
    friendly_in_play();
    press(K_F3);
    EXPECT_EQ(sh()->sub_open, 1);
    EXPECT_EQ(sh()->paused, 1);
    press(K_F3);
    EXPECT_EQ(sh()->sub_open, 0);
    EXPECT_EQ(sh()->paused, 0);
    press(K_ESC);
    EXPECT_EQ(sh()->paused, 1);
    float clock = match()->clock;
    run(5);
    f += 5;
    EXPECT_EQ(match()->clock, clock);
    press(K_Q);
    EXPECT_EQ(sh()->screen, ZV_SCR_FRIENDLY_SETUP);
    EXPECT_EQ(sh()->paused, 0);
}

TEST_F(Flow, SubstitutionsQueueInPlayAndHappenAtOnceAtAStoppage)
{
    friendly_in_play();
    zv_match* m = match();
    zv_team* home = &m->teams[0];
    ASSERT_GT(home->bench_count, 1);
    zv_open_subs_screen(0, -1, "");
    zv_subs_state* st = zv_subs_get();
    EXPECT_EQ(st->step, 0);
    EXPECT_EQ(st->pitch_cursor, 1);
    press(K_ENTER);
    EXPECT_EQ(st->step, 1);
    press(K_ENTER);
    EXPECT_STREQ(st->status, "QUEUED FOR NEXT OUT-OF-PLAY! (ESC:PLAY)");
    EXPECT_EQ(st->step, 0);
    EXPECT_EQ(home->sub_queue_count, 1);
    EXPECT_EQ(sh()->sub_open, 1);
    // The same bench player cannot be queued twice.
    press(K_DOWN);
    press(K_ENTER);
    press(K_ENTER);
    EXPECT_STREQ(st->status, "SUB UNAVAILABLE (USED/QUEUED/INJ/BAN)!");
    EXPECT_EQ(st->step, 1);
    press(K_C);
    EXPECT_STREQ(st->status, "ALL QUEUED SUBSTITUTIONS CANCELLED!");
    EXPECT_EQ(home->sub_queue_count, 0);
    // At a throw-in the change is made at once and play resumes.
    m->state = ZV_STATE_THROW_IN;
    press(K_DOWN);
    press(K_ENTER);
    EXPECT_EQ(st->pitch_cursor, 2);
    EXPECT_EQ(home->subs_used, 1);
    EXPECT_EQ(sh()->sub_open, 0);
    EXPECT_EQ(sh()->paused, 0);
    EXPECT_STREQ(st->status, "SUBSTITUTION CONFIRMED! (1/5)");
}

TEST_F(Flow, SubstitutionRefusalsAndTheInjuryOpening)
{
    friendly_in_play();
    zv_match* m = match();
    zv_team* home = &m->teams[0];
    zv_subs_state* st = zv_subs_get();
    home->subs_used = 4;
    home->sub_queue_count = 1;
    zv_open_subs_screen(0, -1, "");
    press(K_ENTER);
    EXPECT_STREQ(st->status, "ALL 5 SUBSTITUTIONS USED/QUEUED!");
    EXPECT_EQ(st->step, 0);
    home->subs_used = 0;
    home->sub_queue_count = 0;
    home->players[1].off_pitch = 1;
    home->players[1].injured = 0;
    press(K_ENTER);
    EXPECT_STREQ(st->status, "FIFA LAW: CANNOT SUB OFF A RED-CARDED PLAYER!");
    home->players[1].off_pitch = 0;
    // The severe-injury opening: his slot chosen, the bench step, the message.
    zv_open_subs_screen(0, 4, "SEVERE INJURY! PICK A REPLACEMENT SUB!");
    EXPECT_EQ(st->pitch_cursor, 4);
    EXPECT_EQ(st->step, 1);
    EXPECT_STREQ(st->status, "SEVERE INJURY! PICK A REPLACEMENT SUB!");
    // ESC closes and forgets a pending forced change.
    m->forced_sub_team = 0;
    press(K_ESC);
    EXPECT_EQ(sh()->sub_open, 0);
    EXPECT_EQ(m->forced_sub_team, -1);
}

TEST_F(Flow, OpenSubstitutionsHoldTheStoppageAndTheSubstitutionPause)
{
    friendly_in_play();
    zv_match* m = match();
    for (int state : {ZV_STATE_STOPPAGE, ZV_STATE_SUB_PAUSE, ZV_STATE_REPLAY}) {
        m->state = state;
        m->call_length = 2.8f;
        m->call_timer = 2.0f;
        m->state_timer = 1.0f;
        m->sub_notice_timer = 1.0f;
        zv_open_subs_screen(0, -1, "");
        run(8);
        f += 8;
        EXPECT_EQ(m->state, state);
        EXPECT_EQ(m->call_timer, 2.0f);
        EXPECT_EQ(m->state_timer, 1.0f);
        EXPECT_EQ(m->sub_notice_timer, 1.0f);
        EXPECT_EQ(sh()->sub_open, 1);
        // F3 closes it and keeps an owed forced substitution, yet the frame it closes in runs
        // no live play in the scripted state, so nothing opens the screen again.
        m->forced_sub_team = 0;
        press(K_F3);
        EXPECT_EQ(sh()->sub_open, 0);
        EXPECT_EQ(sh()->paused, 0);
        m->forced_sub_team = -1;
    }
}

TEST_F(Flow, MatchEndSavesTheReelAndHandsOverToTheReportOrTheAssessor)
{
    zv_match* m = friendly_with_replay();
    ASSERT_EQ(zv_hgl_capture_clip(m, ZV_HGL_GOAL, 20, -1, 0, 0, 0, 0, "GOAL!", ""), 1);
    // The frame of play that captured a clip writes it.
    run_to(f);
    f++;
    EXPECT_EQ(zv_hgl_unsaved(), 0);
    EXPECT_EQ(sh()->last_hgl_slot, 0);
    // Over, with the banner run down: saved once more, then the report.
    m->state = ZV_STATE_OVER;
    m->banner_timer = 0.1f;
    sh()->sub_open = 0;
    run_to(f);
    f++;
    EXPECT_EQ(sh()->screen, ZV_SCR_FULL_TIME);
    EXPECT_EQ(sh()->last_hgl_slot, 0);
    // H opens this match's reel with its clips listed.
    press(K_H);
    EXPECT_EQ(sh()->screen, ZV_SCR_HIGHLIGHTS);
    EXPECT_EQ(zv_archive_get()->pane, 1);
    press(K_ESC);
    EXPECT_EQ(sh()->screen, ZV_SCR_FULL_TIME);
    // Confirm on the end celebration goes straight to the report.
    press(K_ENTER);
    ASSERT_EQ(sh()->screen, ZV_SCR_MATCH);
    skip_celebration(m);
    EXPECT_EQ(sh()->screen, ZV_SCR_FULL_TIME);
    // A referee-mode match ends on the assessor report.
    sh()->screen = ZV_SCR_MATCH;
    m->state = ZV_STATE_OVER;
    m->referee_mode = 1;
    m->banner_timer = 0.2f;
    run_to(f);
    f++;
    EXPECT_EQ(sh()->screen, ZV_SCR_ASSESSOR);
}

// The report's highlights line, from x = 52 to the panel's inner frame, holds exactly text.
void expect_highlights_line(const zv_match* m, const char* text, int colour)
{
    static uint8_t shown[320 * 240], want[320 * 240];
    zv_ui_draw_fulltime_report(shown, m, 0);
    gfx_fill_rect(want, 52, 200, 306, 204, 227);
    gfx_text5(want, 52, 200, text, colour);
    for (int y = 200; y < 205; y++)
        for (int x = 52; x < 307; x++)
            ASSERT_EQ(shown[y * 320 + x], want[y * 320 + x]) << text << " at " << x << "," << y;
}

// After full time, the match's reel of two clips, moved off slot 0, stands in slot 1 under
// sequence 2 and the report counts it saved.
void expect_two_clips_moved_to_slot_1(const zv_match* m)
{
    EXPECT_EQ(zv_shell_get()->last_hgl_slot, 1);
    expect_highlights_line(m, "SAVED 2 HIGHLIGHTS  |  H:WATCH REEL", 50);
    zv_hgl_header h;
    ASSERT_EQ(zv_hgl_read_header(1, &h, nullptr, nullptr), 1);
    EXPECT_EQ(h.sequence, 2u);
    EXPECT_EQ(h.clip_count, 2);
}

TEST_F(Flow, AFailedReelSaveWaitsForTheNextClipOrTheEndAndTheReportNamesTheFailure)
{
    zv_match* m = friendly_with_replay();
    const char* reel = "ASSTS\\ZVDB\\HGL_0.SAV";
    // The frame that captured the clip tries once and fails.
    dos_set_saves_locked(1);
    ASSERT_EQ(zv_hgl_capture_clip(m, ZV_HGL_GOAL, 20, -1, 0, 0, 0, 0, "GOAL!", ""), 1);
    run_to(f);
    f++;
    EXPECT_EQ(zv_hgl_unsaved(), 1);
    EXPECT_EQ(sh()->last_hgl_slot, -1);
    EXPECT_STREQ(zv_hgl_save_error(), "SAVES LOCKED");
    // Further frames of play leave it alone: with the folder writable again nothing is written
    // until there is a new clip.
    dos_set_saves_locked(0);
    run_to(f + 4);
    f += 5;
    EXPECT_FALSE(dos_exists(reel));
    EXPECT_EQ(zv_hgl_unsaved(), 1);
    ASSERT_EQ(zv_hgl_capture_clip(m, ZV_HGL_CARD, 20, -1, 0, 0, 0, 0, "CARD", ""), 2);
    run_to(f);
    f++;
    EXPECT_TRUE(dos_exists(reel));
    EXPECT_EQ(sh()->last_hgl_slot, 0);
    // The match end tries once; its failure is what the report shows, in red.
    dos_set_saves_locked(1);
    m->state = ZV_STATE_OVER;
    m->banner_timer = 0.1f;
    run_to(f);
    f++;
    ASSERT_EQ(sh()->screen, ZV_SCR_FULL_TIME);
    EXPECT_EQ(sh()->last_hgl_slot, -1);
    expect_highlights_line(m, "HIGHLIGHTS NOT SAVED: SAVES LOCKED", 143);
    // H tries once more before opening the archive.
    dos_set_saves_locked(0);
    press(K_H);
    EXPECT_EQ(sh()->last_hgl_slot, 0);
    EXPECT_STREQ(zv_hgl_save_error(), "");
    EXPECT_EQ(sh()->screen, ZV_SCR_HIGHLIGHTS);
    press(K_ESC);
    ASSERT_EQ(sh()->screen, ZV_SCR_FULL_TIME);
    expect_highlights_line(m, "SAVED 2 HIGHLIGHTS  |  H:WATCH REEL", 50);
}

TEST_F(Flow, ClipsAFailedSaveLeftAreTriedOnceMoreWhenTheCelebrationEnds)
{
    zv_match* m = friendly_with_replay();
    dos_set_saves_locked(1);
    ASSERT_EQ(zv_hgl_capture_clip(m, ZV_HGL_GOAL, 20, -1, 0, 0, 0, 0, "GOAL!", ""), 1);
    run_to(f);
    f++;
    dos_set_saves_locked(0);
    ASSERT_EQ(zv_hgl_unsaved(), 1);
    skip_celebration(m);
    ASSERT_EQ(sh()->screen, ZV_SCR_FULL_TIME);
    EXPECT_EQ(zv_hgl_unsaved(), 0);
    EXPECT_EQ(sh()->last_hgl_slot, 0);
    EXPECT_TRUE(dos_exists("ASSTS\\ZVDB\\HGL_0.SAV"));
}

// The two ways a match reaches full time: its end celebration skipped, or run out.
enum FullTimeWay { CELEBRATION_SKIPPED, CELEBRATION_RUN_OUT };

struct FullTime : Flow {
    // A goal's clip written to slot 0, then a card's that neither play nor the last try at full
    // time can write: the report names the failure and H, failing once more, opens the reel
    // the match did write.
    void expect_the_reel_written_earlier(FullTimeWay way)
    {
        zv_match* m = friendly_with_a_saved_goal();
        ASSERT_EQ(sh()->last_hgl_slot, 0);
        dos_set_saves_locked(1);
        ASSERT_EQ(zv_hgl_capture_clip(m, ZV_HGL_CARD, 20, -1, 0, 0, 0, 0, "CARD", ""), 2);
        run_to(f);
        f++;
        if (way == CELEBRATION_SKIPPED) {
            skip_celebration(m);
        } else {
            m->state = ZV_STATE_CELEBRATION;
            m->celebration_timer = 0.05f;
            for (int k = 0; k < 10 && sh()->screen == ZV_SCR_MATCH; k++)
                run_to(f++);
        }
        ASSERT_EQ(sh()->screen, ZV_SCR_FULL_TIME);
        EXPECT_EQ(zv_hgl_unsaved(), 1);
        EXPECT_EQ(sh()->last_hgl_slot, 0);
        expect_highlights_line(m, "HIGHLIGHTS NOT SAVED: SAVES LOCKED", 143);
        press(K_H);
        ASSERT_EQ(sh()->screen, ZV_SCR_HIGHLIGHTS);
        EXPECT_EQ(zv_archive_get()->pane, 1);
        EXPECT_EQ(zv_archive_listings()[zv_archive_get()->reel].slot, 0);
        EXPECT_EQ(zv_archive_listings()[zv_archive_get()->reel].clip_count, 1);
        dos_set_saves_locked(0);
    }
};

TEST_F(FullTime, AFailedLastTryWhenTheCelebrationIsSkippedKeepsTheReelWrittenEarlier)
{
    expect_the_reel_written_earlier(CELEBRATION_SKIPPED);
}

TEST_F(FullTime, AFailedLastTryWhenTheCelebrationRunsOutKeepsTheReelWrittenEarlier)
{
    expect_the_reel_written_earlier(CELEBRATION_RUN_OUT);
}

// HGL_0.SAV made read-only by the player after the match's first save is left as it was: the
// next clip's save writes the match's clips to the next slot, under a new sequence, and the
// report counts them saved there.
TEST_F(Flow, AReelMadeReadOnlyDuringTheMatchLeavesTheNextSaveToAnotherSlot)
{
    zv_match* m = friendly_with_a_saved_goal();
    ASSERT_EQ(sh()->last_hgl_slot, 0);
    ASSERT_EQ(chmod("ASSTS/ZVDB/HGL_0.SAV", 0444), 0);
    const test_kept_file first = test_keep("ASSTS/ZVDB/HGL_0.SAV");
    ASSERT_EQ(zv_hgl_capture_clip(m, ZV_HGL_CARD, 20, -1, 0, 0, 0, 0, "CARD", ""), 2);
    testing::internal::CaptureStderr();
    run_to(f);
    f++;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(zv_hgl_unsaved(), 0);
    EXPECT_EQ(sh()->last_hgl_slot, 1);
    m->state = ZV_STATE_OVER;
    m->banner_timer = 0.1f;
    run_to(f);
    f++;
    ASSERT_EQ(sh()->screen, ZV_SCR_FULL_TIME);
    expect_two_clips_moved_to_slot_1(m);
    EXPECT_TRUE(test_left_alone(first));
    ASSERT_EQ(chmod("ASSTS/ZVDB/HGL_0.SAV", 0644), 0);
}

// Another copy's reel, laid at the match's slot at the last moment before the full-time save
// puts its file there (through the save's test hook), is left as it was: the match's reel goes
// to the next slot under a new sequence, the report counts it saved, and H opens it there.
static std::vector<uint8_t> their_reel;
static test_kept_file theirs_laid;
static void lay_their_reel(const char*)
{
    dos_set_save_hook(nullptr);
    FILE* f = fopen("ASSTS/ZVDB/THEIRS.TMP", "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fwrite(their_reel.data(), 1, their_reel.size(), f), their_reel.size());
    ASSERT_EQ(fclose(f), 0);
    ASSERT_EQ(rename("ASSTS/ZVDB/THEIRS.TMP", "ASSTS/ZVDB/HGL_0.SAV"), 0);
    theirs_laid = test_keep("ASSTS/ZVDB/HGL_0.SAV");
}

TEST_F(Flow, AReelLaidAtTheMatchsSlotJustBeforeTheFullTimeSaveIsKeptAndHOpensTheMatchsOwn)
{
    zv_match* m = friendly_with_a_saved_goal();
    ASSERT_EQ(sh()->last_hgl_slot, 0);
    // Another match's reel of the same sequence: this one's with another home club.
    their_reel = test_file_bytes("ASSTS/ZVDB/HGL_0.SAV");
    ASSERT_GT(their_reel.size(), 952u);
    test_put32(their_reel, 20, 99);
    test_put32(their_reel, 8, zv_fnv1a(ZV_FNV1A_START, their_reel.data() + 12, their_reel.size() - 12));
    ASSERT_EQ(zv_hgl_capture_clip(m, ZV_HGL_CARD, 20, -1, 0, 0, 0, 0, "CARD", ""), 2);
    dos_set_save_hook(lay_their_reel);
    m->state = ZV_STATE_OVER;
    m->banner_timer = 0.1f;
    testing::internal::CaptureStderr();
    run_to(f);
    f++;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    dos_set_save_hook(nullptr);
    ASSERT_EQ(sh()->screen, ZV_SCR_FULL_TIME);
    ASSERT_EQ(theirs_laid.path, "ASSTS/ZVDB/HGL_0.SAV") << "the hook was not called";
    EXPECT_TRUE(test_left_alone(theirs_laid));
    expect_two_clips_moved_to_slot_1(m);
    press(K_H);
    ASSERT_EQ(sh()->screen, ZV_SCR_HIGHLIGHTS);
    EXPECT_EQ(zv_archive_get()->pane, 1);
    EXPECT_EQ(zv_archive_listings()[zv_archive_get()->reel].slot, 1);
    EXPECT_EQ(zv_archive_listings()[zv_archive_get()->reel].clip_count, 2);
    EXPECT_TRUE(test_left_alone(theirs_laid));
}

// The assessor report's top panel holds nothing under its points line: only its fill.
void expect_nothing_under_the_points_line(const zv_match* m)
{
    static uint8_t shown[320 * 240];
    zv_ui_draw_assessor_report(shown, zv_shell_world(), m, 0, 0);
    for (int y = 77; y < 91; y++)
        for (int x = 10; x < 311; x++)
            ASSERT_EQ(shown[y * 320 + x], 227) << "at " << x << "," << y;
}

// R on the assessor report opens the archive on the slot the match end left, and nothing
// else: after a failed save (named on standard error and in the console, never on the report)
// no reel is preselected and no save is tried.
TEST_F(Flow, AssessorReportROpensTheMatchEndsSlotAndAFailedSaveIsNamedOffTheReport)
{
    zv_match* m = friendly_with_replay();
    m->referee_mode = 1;
    ASSERT_EQ(zv_hgl_capture_clip(m, ZV_HGL_FOUL, 20, -1, 0, 0, 0, 0, "FOUL", ""), 1);
    m->state = ZV_STATE_OVER;
    m->banner_timer = 0.1f;
    run_to(f);
    f++;
    ASSERT_EQ(sh()->screen, ZV_SCR_ASSESSOR);
    EXPECT_EQ(sh()->last_hgl_slot, 0);
    press(K_R);
    ASSERT_EQ(sh()->screen, ZV_SCR_HIGHLIGHTS);
    EXPECT_EQ(zv_archive_get()->pane, 1);
    EXPECT_EQ(zv_archive_listings()[zv_archive_get()->reel].slot, 0);
    press(K_ESC);
    ASSERT_EQ(sh()->screen, ZV_SCR_ASSESSOR);

    // The same match ends again with a clip the disk will not take.
    const console_ring* con = console_get();
    sh()->screen = ZV_SCR_MATCH;
    {
        file_size_limit full(1000);
        ASSERT_EQ(zv_hgl_capture_clip(m, ZV_HGL_CARD, 20, -1, 0, 0, 0, 0, "CARD", ""), 2);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        run_to(f);
        f++;
        std::string said = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        EXPECT_NE(said.find("ASSTS\\ZVDB\\HGL_0.SAV: not saved, DISK FULL"), std::string::npos)
            << said;
    }
    ASSERT_EQ(sh()->screen, ZV_SCR_ASSESSOR);
    EXPECT_EQ(sh()->last_hgl_slot, -1);
    EXPECT_STREQ(con->lines[(con->write_index + CONSOLE_LINES - 1) % CONSOLE_LINES],
                 "HIGHLIGHTS: not saved (DISK FULL) ASSTS\\ZVDB\\HGL_0.SAV");
    expect_nothing_under_the_points_line(m);
    // The disk takes files again, but R makes no save of its own.
    press(K_R);
    ASSERT_EQ(sh()->screen, ZV_SCR_HIGHLIGHTS);
    EXPECT_EQ(zv_archive_get()->pane, 0);
    EXPECT_EQ(zv_hgl_unsaved(), 1);
    EXPECT_EQ(sh()->last_hgl_slot, -1);
    zv_hgl_header h;
    ASSERT_EQ(zv_hgl_read_header(0, &h, nullptr, nullptr), 1);
    EXPECT_EQ(h.clip_count, 1);
    press(K_ESC);
    ASSERT_EQ(sh()->screen, ZV_SCR_ASSESSOR);
    expect_nothing_under_the_points_line(m);
}

TEST_F(Flow, LeavingFromThePauseMenuNamesAFailedSave)
{
    zv_match* m = friendly_with_replay();
    // Writes stop after 1,000 bytes, as on a full disk.
    file_size_limit full(1000);
    ASSERT_EQ(zv_hgl_capture_clip(m, ZV_HGL_GOAL, 20, -1, 0, 0, 0, 0, "GOAL!", ""), 1);
    run_to(f);
    f++;
    press(K_ESC);
    ASSERT_EQ(sh()->paused, 1);
    const console_ring* con = console_get();
    int before = con->write_index;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    press(K_Q);
    std::string said = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(sh()->screen, ZV_SCR_FRIENDLY_SETUP);
    EXPECT_NE(said.find("ASSTS\\ZVDB\\HGL_0.SAV"), std::string::npos) << said;
    EXPECT_NE(said.find("DISK FULL"), std::string::npos) << said;
    ASSERT_NE(con->write_index, before);
    const char* line = con->lines[(con->write_index + CONSOLE_LINES - 1) % CONSOLE_LINES];
    EXPECT_STREQ(line, "HIGHLIGHTS: not saved (DISK FULL) ASSTS\\ZVDB\\HGL_0.SAV");
}

TEST_F(Flow, ReportNamesAFailedSaveWithinThePanel)
{
    static zv_match m;
    memset(&m, 0, sizeof m);
    zv_report_text r;
    const struct {
        const char* reason;
        const char* line;
    } cases[] = {
        {"READ-ONLY FOLDER", "HIGHLIGHTS NOT SAVED: READ-ONLY FOLDER"},
        {"", "HIGHLIGHTS NOT SAVED"},
        // A reason too long for the panel is cut at its inner frame (51 characters).
        {"A REASON FAR TOO LONG TO FIT THE PANEL",
         "HIGHLIGHTS NOT SAVED: A REASON FAR TOO LONG TO FIT "},
    };
    for (const auto& c : cases) {
        zv_report_format(&m, 3, c.reason, &r);
        EXPECT_STREQ(r.saved, c.line) << c.reason;
        EXPECT_EQ(r.save_failed, 1) << c.reason;
        EXPECT_LE(52 + 5 * (int)strlen(r.saved), 307) << c.reason;
    }
    zv_report_format(&m, 0, "DISK FULL", &r);
    EXPECT_STREQ(r.saved, "");
}

TEST_F(Flow, FullTimeReportTexts)
{
    static zv_match m;
    memset(&m, 0, sizeof m);
    snprintf(m.teams[0].code, 4, "KES");
    snprintf(m.teams[1].code, 4, "PML");
    snprintf(m.teams[0].name, 28, "KESTREL ROVERS FOOTBALL CL");
    snprintf(m.teams[1].name, 28, "PORT MALVEN");
    m.teams[0].goals = 4;
    m.teams[1].goals = 3;
    m.teams[0].shots = 12;
    m.teams[1].shots = 7;
    m.teams[0].fouls = 3;
    m.teams[1].corners = 5;
    m.teams[0].yellows = 2;
    m.teams[1].sent_off_count = 1;
    m.teams[1].subs_used = 3;
    m.teams[0].possession_time = 90.0f;
    m.teams[1].possession_time = 30.0f;
    m.goal_count = 7;
    for (int i = 0; i < 7; i++) {
        m.goals[i].team = i % 2;
        m.goals[i].minute = 10 * i + 3;
        snprintf(m.goals[i].scorer, 20, "SCORER NUMBER %d", i);
    }
    const uint8_t kinds[5] = {3, 1, 3, 2, 1};
    m.event_count = 5;
    for (int i = 0; i < 5; i++) {
        m.events[i].team = 1;
        m.events[i].minute = 20 + i;
        m.events[i].kind = kinds[i];
        snprintf(m.events[i].text, 31, "EVENT %d", i);
    }
    snprintf(m.motm_name, 20, "A. TORVIN");
    m.motm_team = 0;
    m.motm_shirt = 9;
    m.motm_rating_x10 = 87;
    zv_report_text r;
    zv_report_format(&m, 4, nullptr, &r);
    EXPECT_STREQ(r.score, "KES  4 - 3  PML");
    EXPECT_STREQ(r.names, "KESTREL ROVERS F vs PORT MALVEN");
    EXPECT_STREQ(r.penalties, "");
    EXPECT_STREQ(r.shots, "SHOTS: 12- 7   POSS: 75%-25%");
    EXPECT_STREQ(r.fouls, "FOULS:  3- 0   CORNERS:  0- 5");
    EXPECT_STREQ(r.cards, "CARDS Y/R: 2/0-0/1  SUBS:0-3");
    EXPECT_STREQ(r.motm, "* MOTM: #9 A. TORVIN (KES)  8.7/10");
    EXPECT_EQ(r.goal_lines, 6);
    EXPECT_STREQ(r.goals[0], " 3' SCORER NUMB (KES)");
    EXPECT_STREQ(r.goals[5], "53' SCORER NUMB (PML)");
    EXPECT_EQ(r.event_lines, 2);
    EXPECT_STREQ(r.events[0], "21' EVENT 1 (PML)");
    EXPECT_STREQ(r.events[1], "23' EVENT 3 (PML)");
    EXPECT_EQ(r.event_kind[1], 2);
    EXPECT_STREQ(r.saved, "SAVED 4 HIGHLIGHTS  |  H:WATCH REEL");

    // A goalless draw decided on penalties, no possession recorded, no clips.
    m.teams[0].goals = m.teams[1].goals = 0;
    m.goal_count = 0;
    m.teams[0].shootout_goals = 4;
    m.teams[1].shootout_goals = 5;
    m.teams[0].possession_time = m.teams[1].possession_time = 0.0f;
    m.motm_name[0] = 0;
    zv_report_format(&m, 0, nullptr, &r);
    EXPECT_STREQ(r.penalties, "PENALTIES: 4 - 5");
    EXPECT_EQ(r.poss_home, 50);
    EXPECT_EQ(r.poss_away, 50);
    EXPECT_EQ(r.goal_lines, 0);
    EXPECT_STREQ(r.motm, "");
    EXPECT_STREQ(r.saved, "");
}

TEST_F(Flow, ReportKeysRematchOrGoBackAndHWithoutClipsDoesNothing)
{
    friendly_in_play();
    sh()->screen = ZV_SCR_FULL_TIME;
    press(K_H);
    EXPECT_EQ(sh()->screen, ZV_SCR_FULL_TIME);
    press(K_ENTER);
    EXPECT_EQ(sh()->screen, ZV_SCR_MATCH);
    EXPECT_EQ(match()->state, ZV_STATE_WALKOUT);
    sh()->screen = ZV_SCR_FULL_TIME;
    press(K_ESC);
    EXPECT_EQ(sh()->screen, ZV_SCR_FRIENDLY_SETUP);
}

// A reel of three clips saved the way a match saves it.
int save_reel(int clips)
{
    static zv_match m;
    memset(&m, 0, sizeof m);
    snprintf(m.teams[0].code, 4, "KES");
    snprintf(m.teams[1].code, 4, "PML");
    for (int k = 0; k < 40; k++) {
        m.ball_x = (float)k;
        zv_replay_capture_frame(&m);
    }
    zv_hgl_clear();
    for (int c = 0; c < clips; c++)
        zv_hgl_capture_clip(&m, c, 10 + c, -1, 0, 0, 0, 0, "CLIP", "");
    return zv_hgl_save(&m);
}

TEST_F(Flow, ArchivePlaysAReelInTurnStepsClipsAndDeletesWithD)
{
    to_menu();
    int slot = save_reel(3);
    ASSERT_EQ(slot, 0);
    zv_open_highlights(ZV_SCR_FULL_TIME, slot);
    zv_archive_state* a = zv_archive_get();
    EXPECT_EQ(sh()->screen, ZV_SCR_HIGHLIGHTS);
    EXPECT_EQ(a->count, 1);
    EXPECT_EQ(a->pane, 1);
    EXPECT_EQ(a->speed, 1);
    press(K_ENTER);   // the play-all row
    ASSERT_EQ(a->playing, 1);
    EXPECT_EQ(a->play_all, 1);
    EXPECT_EQ(a->clip, 0);
    // Clips 1, 2 and 3 in turn, then clip 3 loops.
    int seen[3] = {0, 0, 0};
    for (int i = 0; i < 400; i++) {
        zv_archive_input(0.05f);
        seen[a->clip] = 1;
    }
    EXPECT_EQ(seen[0] + seen[1] + seen[2], 3);
    EXPECT_EQ(a->clip, 2);
    EXPECT_EQ(a->playing, 1);
    press(K_N);
    EXPECT_EQ(a->clip, 0);
    press(K_P);
    EXPECT_EQ(a->clip, 2);
    // Scrubbing freezes, Space resumes.
    hold({K_LEFT});
    release({K_LEFT});
    EXPECT_EQ(a->freeze, 1);
    press(K_SPACE);
    EXPECT_EQ(a->freeze, 0);
    press(K_ESC);
    EXPECT_EQ(a->playing, 0);
    EXPECT_EQ(sh()->screen, ZV_SCR_HIGHLIGHTS);
    // D deletes the reel; it is not taken as a pane key.
    press(K_D);
    EXPECT_EQ(a->count, 0);
    EXPECT_EQ(a->pane, 0);
    EXPECT_STREQ(a->status, "DELETED HIGHLIGHT REEL!");
    EXPECT_EQ(zv_highlight_reel()->loaded, 0);
    int valid = 1;
    EXPECT_EQ(zv_hgl_read_header(slot, nullptr, nullptr, &valid), 0);
    press(K_ESC);
    EXPECT_EQ(sh()->screen, ZV_SCR_FULL_TIME);
}

TEST_F(Flow, ArchiveDeleteLeavesAReelAnotherCopyWroteAfterTheListing)
{
    to_menu();
    ASSERT_EQ(save_reel(2), 0);
    zv_open_highlights(ZV_SCR_MAIN_MENU, 0);
    zv_archive_state* a = zv_archive_get();
    ASSERT_EQ(a->count, 1);
    // Another copy of the game, sharing the folder, now puts a newer reel in slot 0.
    zv_hgl_clear();
    ASSERT_EQ(save_reel(3), 1);
    ASSERT_EQ(rename("ASSTS/ZVDB/HGL_1.SAV", "ASSTS/ZVDB/HGL_0.SAV"), 0);
    press(K_D);
    EXPECT_STREQ(a->status, "REEL CHANGED ON DISK - NOT DELETED!");
    zv_hgl_header h;
    ASSERT_EQ(zv_hgl_read_header(0, &h, nullptr, nullptr), 1);
    EXPECT_EQ(h.clip_count, 3);
    // The list is read again: D now deletes the reel it shows.
    ASSERT_EQ(a->count, 1);
    EXPECT_EQ(zv_archive_listings()[0].clip_count, 3);
    press(K_D);
    EXPECT_STREQ(a->status, "DELETED HIGHLIGHT REEL!");
    EXPECT_EQ(a->count, 0);
    EXPECT_EQ(zv_hgl_read_header(0, nullptr, nullptr, nullptr), 0);
}

// The archive lists the reels when it opens from the main menu, not every frame: a reel of the
// superuser's at mode 600, which the ordinary user nobody cannot read, is named once on
// standard error with the reason however long the archive stays open, and counted on its
// footer.
TEST_F(Flow, TheArchiveNamesAReelItCannotReadOnceWhenItOpens)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "another user's reel is laid out by the superuser";
    to_menu();
    ASSERT_EQ(save_reel(2), 0);
    zv_hgl_clear();
    ASSERT_EQ(save_reel(3), 1);
    ASSERT_EQ(chmod((game + "/ASSTS/ZVDB/HGL_1.SAV").c_str(), 0600), 0);
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    std::string said;
    int code = test_as_nobody_said(root, &said, [this] {
        for (int i = 0; i < 3; i++)
            press(K_DOWN);
        press(K_ENTER);
        if (sh()->screen != ZV_SCR_HIGHLIGHTS)
            return 10;
        run_to(f + 60);
        const zv_archive_state* a = zv_archive_get();
        return a->count == 1 && strcmp(a->status, "1 REEL SLOT COULD NOT BE READ!") == 0 ? 0 : 11;
    });
    EXPECT_EQ(code, 0) << "10: no archive, 11: listed or counted otherwise, 3: no ordinary user, -1: no exit";
    EXPECT_EQ(said, "ASSTS\\ZVDB\\HGL_1.SAV: not listed, unreadable, no read permission\n");
}

// A reel that cannot be read is not a reel that is not there: the archive lists what it could
// read and says on its footer how many slots it could not, from the frame it opens in.
TEST_F(Flow, ArchiveSaysHowManySlotsItCouldNotRead)
{
    to_menu();
    ASSERT_EQ(save_reel(2), 0);
    zv_hgl_clear();
    ASSERT_EQ(save_reel(3), 1);
    zv_archive_state* a = zv_archive_get();
    zv_open_highlights(ZV_SCR_MAIN_MENU, -1);
    EXPECT_EQ(a->count, 2);
    EXPECT_STREQ(a->status, "");
    press(K_ESC);
    testing::internal::CaptureStderr();
    dos_set_read_fault("ASSTS\\ZVDB\\HGL_1.SAV", EIO);
    zv_open_highlights(ZV_SCR_MAIN_MENU, -1);
    dos_set_read_fault(nullptr, 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(a->count, 1);
    EXPECT_STREQ(a->status, "1 REEL SLOT COULD NOT BE READ!");
    press(K_DOWN);
    EXPECT_STREQ(a->status, "");
}

// D on a reel whose slot file is a link removes the link, as remove() would, and never the
// file it points at.
TEST_F(Flow, ArchiveDeleteOfALinkedSlotRemovesTheLinkAndKeepsItsTarget)
{
    to_menu();
    ASSERT_EQ(save_reel(2), 0);
    ASSERT_EQ(rename("ASSTS/ZVDB/HGL_0.SAV", "MYREEL.BAK"), 0);
    ASSERT_EQ(symlink("../../MYREEL.BAK", "ASSTS/ZVDB/HGL_0.SAV"), 0);
    struct stat kept;
    ASSERT_EQ(stat("MYREEL.BAK", &kept), 0);
    zv_open_highlights(ZV_SCR_MAIN_MENU, 0);
    zv_archive_state* a = zv_archive_get();
    ASSERT_EQ(a->count, 1);
    press(K_D);
    EXPECT_STREQ(a->status, "DELETED HIGHLIGHT REEL!");
    EXPECT_EQ(a->count, 0);
    struct stat st;
    EXPECT_NE(lstat("ASSTS/ZVDB/HGL_0.SAV", &st), 0) << "the link is gone";
    ASSERT_EQ(stat("MYREEL.BAK", &st), 0) << "the reel it pointed at stays";
    EXPECT_EQ(st.st_size, kept.st_size);
    EXPECT_EQ(st.st_mtime, kept.st_mtime);
}

TEST_F(Flow, ArchiveFromTheMenuSelectsTheNewestReelAndReportsAFileThatFailsToLoad)
{
    to_menu();
    ASSERT_EQ(save_reel(2), 0);
    zv_hgl_clear();
    ASSERT_EQ(save_reel(1), 1);
    // The older reel's frames are damaged: it lists, but cannot be played.
    FILE* file = fopen("ASSTS/ZVDB/HGL_0.SAV", "r+b");
    ASSERT_NE(file, nullptr);
    fseek(file, 2000, SEEK_SET);
    fputc(0x77, file);
    fclose(file);
    sh()->menu_cursor = 3;
    press(K_ENTER);
    zv_archive_state* a = zv_archive_get();
    ASSERT_EQ(sh()->screen, ZV_SCR_HIGHLIGHTS);
    ASSERT_EQ(a->count, 2);
    EXPECT_EQ(a->reel, 0);
    EXPECT_EQ(a->pane, 0);
    EXPECT_EQ(zv_archive_listings()[0].slot, 1);
    press(K_DOWN);
    EXPECT_EQ(a->reel, 1);
    press(K_RIGHT);
    EXPECT_EQ(a->pane, 1);
    press(K_DOWN);
    EXPECT_EQ(a->clip_cursor, 1);
    press(K_ENTER);
    EXPECT_EQ(a->playing, 0);
    EXPECT_STREQ(a->status, "FAILED TO LOAD HIGHLIGHT FILE!");
    press(K_ESC);
    EXPECT_EQ(sh()->screen, ZV_SCR_MAIN_MENU);
}

} // namespace
