// Figures, players, officials and ball: the pose chosen from the match state, the values the
// pose record takes from a player, shadow sizes, who is drawn, and that every layout stays
// inside the 320 x 240 frame wherever it stands.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "game/present/actors.h"
#include "game/present/figure.h"
#include "game/present/projection.h"
#include "game/sim/match.h"

namespace {

// Builds a zeroed match in open play with one outfield player, slot 4 of team 0, with set kit
// colours and no ball holder. The pose tests change single fields on top of this.
std::unique_ptr<zv_match> match_with_player()
{
    auto m = std::make_unique<zv_match>();
    memset(m.get(), 0, sizeof *m);
    m->state = ZV_STATE_PLAY;
    m->camera_x = 234;
    m->camera_y = 462;
    zv_team* t = &m->teams[0];
    t->kit[0] = 143;
    t->kit[1] = 255;
    t->kit[2] = 71;
    t->keeper_kit = 50;
    zv_match_player* p = &t->players[4];
    p->role = 2;
    p->x = 394;
    p->y = 582;
    p->face_x = 1;
    p->mass_factor = 1.0f;
    m->holder_team = m->holder_player = -1;
    return m;
}

// Returns only the pose kind the pose builder picks for the given slot.
int pose_kind(zv_match* m, int slot = 4, int highlighted = 0)
{
    zv_figure_pose pose;
    zv_rndr_player_pose(m, &m->teams[0], &m->teams[0].players[slot], highlighted, 0, 0.0f,
                        &pose);
    return pose.pose_kind;
}

// Each row after the third also sets the field that decided the previous row. So lunge must beat a
// raised z, handling must beat lunge, getting up must beat handling, and knocked down must beat
// getting up.
TEST(FigurePose, KindFollowsTheMatchStateInOrderOfPrecedence)
{
    struct Case {
        const char* what;
        void (*apply)(zv_match_player*);
        int kind;
    } cases[] = {
        {"still", [](zv_match_player*) {}, 0},
        {"moving", [](zv_match_player* p) { p->vx = 5; }, 1},
        {"gait", [](zv_match_player* p) { p->stride_blend = 0.2f; }, 1},
        {"sprint byte kept", [](zv_match_player* p) { p->pose = 2; }, 2},
        {"in the air", [](zv_match_player* p) { p->z = 2.3f; }, 6},
        {"lunge", [](zv_match_player* p) { p->lunge_timer = 0.2f; p->z = 3; }, 3},
        {"handling", [](zv_match_player* p) { p->dive_timer = 0.2f; p->lunge_timer = 0.2f; }, 4},
        {"getting up", [](zv_match_player* p) { p->down_timer = 0.2f; p->dive_timer = 0.2f; }, 9},
        {"knocked down", [](zv_match_player* p) { p->stagger_timer = 0.1f; p->down_timer = 0.2f; }, 8},
    };
    for (auto& c : cases) {
        auto m = match_with_player();
        c.apply(&m->teams[0].players[4]);
        EXPECT_EQ(pose_kind(m.get()), c.kind) << c.what;
    }
}

TEST(FigurePose, RecordTakesProgressChargeColoursAndHop)
{
    auto m = match_with_player();
    zv_match_player* p = &m->teams[0].players[4];
    p->down_timer = 0.105f;
    p->down_total = 0.42f;
    p->skin_tone = 1;
    p->hair_colour = 5;
    m->teams[0].charge_active = 1;
    m->teams[0].charge_time = 0.24f;
    zv_figure_pose pose;
    zv_rndr_player_pose(m.get(), &m->teams[0], p, 1, 0, 0.0f, &pose);
    // The progress comes from the timers: 0.105 left of 0.42 is a quarter remaining, giving 1 -
    // 0.25 = 0.75.
    EXPECT_NEAR(pose.getup_progress, 0.75f, 1e-5);
    EXPECT_NEAR(pose.shot_charge, 0.5f, 1e-5);
    // The side's kit is shirt, trim, shorts; socks match the shirt.
    EXPECT_EQ(pose.col_body, 143);
    EXPECT_EQ(pose.col_trim, 255);
    EXPECT_EQ(pose.col_shorts, 71);
    EXPECT_EQ(pose.col_socks, 143);
    EXPECT_EQ(pose.col_skin, 207);
    EXPECT_EQ(pose.col_hair, 121);
    // With role 0 the keeper kit replaces the shirt and socks, and trim and shorts both take 227.
    zv_rndr_player_pose(m.get(), &m->teams[0], p, 0, 0, 0.0f, &pose);
    EXPECT_EQ(pose.shot_charge, 0.0f);   // only the controlled player winds up
    p->role = 0;
    zv_rndr_player_pose(m.get(), &m->teams[0], p, 0, 0, 0.0f, &pose);
    EXPECT_EQ(pose.col_body, 50);
    EXPECT_EQ(pose.col_trim, 227);
    EXPECT_EQ(pose.col_shorts, 227);
    EXPECT_EQ(pose.col_socks, 50);
    EXPECT_TRUE(pose.is_keeper);
    // Half the scoring side hops on alternate tenths of a second.
    m->state = ZV_STATE_GOAL;
    m->goal_count = 1;
    m->teams[0].goals = 1;
    m->goals[0].team = 0;
    p->shirt = 7;
    // Shirt 7 hops to -2 at time 0.0 and is back on the ground at 0.1. Once the goal belongs to
    // team 1, this side does not hop.
    zv_rndr_player_pose(m.get(), &m->teams[0], p, 0, 0, 0.0f, &pose);
    EXPECT_EQ(pose.hop, -2);
    zv_rndr_player_pose(m.get(), &m->teams[0], p, 0, 0, 0.1f, &pose);
    EXPECT_EQ(pose.hop, 0);
    m->goals[0].team = 1;
    m->teams[0].goals = 0;
    m->teams[1].goals = 1;
    zv_rndr_player_pose(m.get(), &m->teams[0], p, 0, 0, 0.0f, &pose);
    EXPECT_EQ(pose.hop, 0);
}

// Rows: kinds 3, 4 and 8 give 8. Kind 9 gives 7 below half progress and 6 from half on. A standing
// figure gives 5, and lift shrinks the radius to 4 at 9 and to 3 at both 20 and 40.
TEST(FigurePose, ShadowRadiusByKindAndHeight)
{
    zv_figure_pose pose{};
    struct { int kind; float progress; int lift; int rx; } cases[] = {
        {3, 0, 0, 8}, {4, 0, 0, 8}, {8, 0, 0, 8}, {9, 0.49f, 0, 7}, {9, 0.5f, 0, 6},
        {0, 0, 0, 5}, {1, 0, 9, 4}, {6, 0, 20, 3}, {6, 0, 40, 3},
    };
    for (auto& c : cases) {
        pose.pose_kind = (uint8_t)c.kind;
        pose.getup_progress = c.progress;
        EXPECT_EQ(zv_rndr_figure_shadow_rx(&pose, c.lift), c.rx) << c.kind << " " << c.lift;
    }
}

// A frame with guard bytes on both sides: a drawer writing outside 320 x 240 shows up.
struct GuardedFrame {
    // 4096 bytes of 0xA5 before and after the 320 x 240 frame. A write just outside the frame
    // changes a guard byte.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(320 * 240 + 2 * 4096, 0xA5);
    uint8_t* frame() { return bytes.data() + 4096; }
    // Checks the front guard from its start and the back guard from the end of the buffer, one
    // byte of each per step.
    bool guards_intact()
    {
        for (int i = 0; i < 4096; i++)
            if (bytes[i] != 0xA5 || bytes[bytes.size() - 1 - i] != 0xA5)
                return false;
        return true;
    }
};

// Every pose kind 0 to 9, every variant 0 to 5 and both facings are drawn at corners, edges, the
// centre and positions off screen. The last call checks that a null frame is tolerated.
TEST(Figure, EveryLayoutStaysInsideTheFrame)
{
    GuardedFrame g;
    const int spots[][2] = {{0, 0}, {319, 0}, {0, 239}, {319, 239}, {-5, 120},
                            {325, 120}, {160, -10}, {160, 250}, {160, 120}};
    for (int kind = 0; kind <= 9; kind++) {
        for (int variant = 0; variant <= 5; variant++) {
            for (int flip = -1; flip <= 1; flip += 2) {
                zv_figure_pose pose{};
                pose.pose_kind = (uint8_t)kind;
                pose.variant_a = pose.variant_b = (uint8_t)variant;
                pose.facing_x = pose.lean_x = pose.handling_dir = 0.8f * flip;
                pose.vel_x = 90.0f * flip;
                pose.gait = 0.9f;
                pose.stride_phase = 1.3f;
                pose.height = 12;
                pose.getup_progress = variant / 5.0f;
                pose.build = 1.1f;
                pose.is_keeper = variant & 1;
                pose.stance = 30;
                for (auto& s : spots)
                    zv_rndr_figure(g.frame(), s[0], s[1], &pose);
            }
        }
    }
    EXPECT_TRUE(g.guards_intact());
    zv_figure_pose pose{};
    zv_rndr_figure(nullptr, 100, 100, &pose);
}

TEST(Figure, StandingFigureHasHeadAboveFeet)
{
    std::vector<uint8_t> frame(320 * 240, 5);
    zv_figure_pose pose{};
    pose.build = 1.0f;
    pose.col_trim = 71;
    pose.col_body = 143;
    pose.col_skin = 217;
    pose.col_hair = 13;
    pose.col_shorts = 255;
    pose.col_socks = 143;
    pose.facing_y = 1.0f;
    // The figure stands with its feet at (160, 120) and faces the viewer.
    zv_rndr_figure(frame.data(), 160, 120, &pose);
    // Boots on the ground row, the shirt above the shorts, the hair on top.
    EXPECT_EQ(frame[120 * 320 + 158], 0);
    EXPECT_EQ(frame[110 * 320 + 159], 143);
    EXPECT_EQ(frame[111 * 320 + 159], 71);   // the shirt front of a figure facing us
    EXPECT_EQ(frame[113 * 320 + 159], 255);
    int hair_rows = 0;
    for (int y = 0; y < 120; y++)
        hair_rows += frame[y * 320 + 160] == 13;
    EXPECT_GT(hair_rows, 0);
}

// Off the pitch hides a player. During a stoppage whose call names this player of side 0, the
// player is drawn when the side argument is 0 but not when it is 1. Once the call names nobody,
// the player stays hidden.
TEST(Actors, PlayerDrawnOnlyWhenVisible)
{
    auto m = match_with_player();
    zv_match_player* p = &m->teams[0].players[4];
    EXPECT_TRUE(zv_rndr_player_visible(m.get(), p, 0));
    p->off_pitch = 1;
    EXPECT_FALSE(zv_rndr_player_visible(m.get(), p, 0));
    m->state = ZV_STATE_STOPPAGE;
    m->call_kind = 3;
    m->call_off_team = 0;
    m->call_off_player = 4;
    EXPECT_TRUE(zv_rndr_player_visible(m.get(), p, 0));
    EXPECT_FALSE(zv_rndr_player_visible(m.get(), p, 1));
    m->call_off_player = -1;
    EXPECT_FALSE(zv_rndr_player_visible(m.get(), p, 0));
}

TEST(Actors, DrawersStayInsideTheFrameAndIgnoreBadIndexes)
{
    GuardedFrame g;
    auto m = match_with_player();
    // The ball trail has six points, spread down the pitch and rising in height, so the trail
    // drawing reaches far across the view.
    m->trail_count = 6;
    m->trail_head = 5;
    m->trail_on = 1;
    m->ball_vx = 300;
    for (int i = 0; i < 6; i++) {
        m->trail_x[i] = 394 + 30 * i;
        m->trail_y[i] = 100 + 200 * i;
        m->trail_z[i] = 10.0f * i;
    }
    m->referee_mode = 1;
    m->ref_card = 2;
    m->ref_card_timer = 1;
    m->ar_flag_timer[0] = m->ar_flag_timer[1] = 1;
    // The spots include points well away from the camera at (234, 462), so drawers are clipped on
    // every side. All eight flag signals are tried at each spot.
    const float spots[][2] = {{84, 92}, {704, 1072}, {394, 582}, {200, 470}, {600, 700}};
    for (auto& s : spots) {
        zv_match_player* p = &m->teams[0].players[4];
        p->x = m->ball_x = m->ref_x = m->ar_x[0] = m->ar_x[1] = s[0];
        p->y = m->ball_y = m->ref_y = m->ar_y[0] = m->ar_y[1] = s[1];
        m->ball_z = 30;
        for (int sig = 0; sig <= 7; sig++) {
            m->ar_flag_pose[0] = m->ar_flag_pose[1] = sig;
            zv_rndr_player(g.frame(), m.get(), &m->teams[0], p, 1, 0, 0.3f);
            zv_rndr_referee(g.frame(), m.get(), 0.3f);
            zv_rndr_assistant_referee(g.frame(), m.get(), 0, 0.3f);
            zv_rndr_assistant_referee(g.frame(), m.get(), 1, 0.3f);
            zv_rndr_ball(g.frame(), m.get());
        }
    }
    // A side index out of range and an assistant that does not exist draw nothing.
    zv_rndr_player(g.frame(), m.get(), &m->teams[0], &m->teams[0].players[4], 0, 2, 0.0f);
    zv_rndr_assistant_referee(g.frame(), m.get(), 2, 0.0f);
    m->trail_count = 40;    // a trail count beyond the ring is not followed
    zv_rndr_ball(g.frame(), m.get());
    EXPECT_TRUE(g.guards_intact());
}

}  // namespace
