// Player motion: steering, turning, slides, staggers, the physics step, poses and contact.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/sim/match.h"
#include "game/sim/motion.h"

namespace {

// Builds a zeroed player at (x, y) facing +x, with full balance, condition, stride and mass
// factors, down_total 0.42 and all seven skills at 4. Each test then overrides only the fields it
// probes.
zv_match_player make_player(float x, float y)
{
    zv_match_player p;
    // Zeroing leaves every velocity, height, timer and flag at 0, so an untouched player stands
    // still on the ground with no slide, skid or stagger running.
    memset(&p, 0, sizeof(p));
    p.x = x;
    p.y = y;
    p.face_x = 1.0f;
    p.balance = 1.0f;
    p.condition = 1.0f;
    p.stride_factor = 1.0f;
    p.mass_factor = 1.0f;
    p.down_total = 0.42f;
    // Skill 4 everywhere is what the steer tests' derived numbers assume, for example the facing
    // blend rate 9.5 + 0.75 x 4 = 12.5 per second.
    for (int s = 0; s < 7; s++)
        p.skills[s] = 4;
    return p;
}

} // namespace

// The arguments after weather are the wanted velocity (40, 300), the acceleration 500 and dt 0.05.
// The change is capped at 500 x 0.05 = 25 units/s, all of it on y because vx already matches, and
// the position moves by the new vy times dt. Every weather and both balances must give the same
// result, with no skid.
TEST(Steer, SlowPlayersGetTheCallersAccelerationWhateverTheConditions)
{
    for (int weather = 0; weather < 4; weather++) {
        for (float balance : {1.0f, 0.3f}) {
            zv_match_player p = make_player(300, 300);
            p.vx = 40.0f;       // 1600 <= 2116
            p.balance = balance;
            zv_player_steer(&p, weather, 40.0f, 300.0f, 500.0f, 0.05f);
            EXPECT_FLOAT_EQ(p.vx, 40.0f);
            EXPECT_FLOAT_EQ(p.vy, 25.0f) << "weather " << weather;
            EXPECT_FLOAT_EQ(p.y, 300.0f + 25.0f * 0.05f);
            EXPECT_EQ(p.skid_timer, 0.0f);
        }
    }
}

// Each row asks for velocity (tx, ty) with acceleration 400 over 0.01 s, so the unscaled change is
// 4 units/s. The measured change must be 4 times the row's factor. For example, heavy rain
// (weather 1) gives 0.66 + 0.34 x 1.008 x 0.76 = 0.9205, and weather 1 and 2 lengthen the skid to
// 0.25.
TEST(Steer, FastPlayersScaleTheirAccelerationByGrip)
{
    // Skill 5 = 4: grip 1.008, times 0.76 in rain.
    struct row {
        // Start velocity, wanted velocity, weather index, the expected scale on the 4 units/s
        // change, and the expected skid_timer (0 means no skid starts).
        float vx, vy, tx, ty;
        int weather;
        float factor, skid;
    } rows[] = {
        // A gentle change of course: clamp(0.92 + 0.12 g, 0.85, 1.08).
        {60, 0, 60, 60, 0, 0.92f + 0.12f * 1.008f, 0.0f},
        // A sharp turn at speed: clamp(0.66 + 0.34 g, 0.58, 1.02), and a skid.
        {80, 0, -80, 0, 0, 0.66f + 0.34f * 1.008f, 0.18f},
        {80, 0, -80, 0, 1, 0.66f + 0.34f * 1.008f * 0.76f, 0.25f},
        {80, 0, -80, 0, 2, 0.66f + 0.34f * 1.008f * 0.78f, 0.25f},
        // A sharp turn not fast enough to skid.
        {60, 0, -60, 10, 0, 0.66f + 0.34f * 1.008f, 0.0f},
        // A hard stop from a sprint: clamp(0.74 + 0.28 g, 0.65, 1.05) and a short skid.
        {70, 0, 5, 0, 0, 0.74f + 0.28f * 1.008f, 0.14f},
        {70, 0, 5, 0, 3, 0.74f + 0.28f * 1.008f * 1.04f, 0.14f},
    };
    for (const row& r : rows) {
        zv_match_player p = make_player(300, 300);
        p.vx = r.vx;
        p.vy = r.vy;
        p.face_x = 1.0f;
        zv_player_steer(&p, r.weather, r.tx, r.ty, 400.0f, 0.01f);
        float dvx = p.vx - r.vx, dvy = p.vy - r.vy;
        // The 1e-3 tolerance absorbs float rounding in the grip and clamp arithmetic; the factor
        // itself must match the row's formula.
        EXPECT_NEAR(sqrtf(dvx * dvx + dvy * dvy), 4.0f * r.factor, 1e-3f)
            << r.vx << "," << r.vy << " -> " << r.tx << "," << r.ty << " weather " << r.weather;
        EXPECT_FLOAT_EQ(p.skid_timer, r.skid);
    }
}

TEST(Steer, FacingFollowsMotionOnlyAboveWalkingPace)
{
    zv_match_player p = make_player(300, 300);
    // From rest the wanted velocity (0, 100) with acceleration 100 over 0.05 s gives vy 5. At that
    // pace facing, turn lean and stride phase must all keep their initial values.
    zv_player_steer(&p, 0, 0.0f, 100.0f, 100.0f, 0.05f);     // reaches 5 units/s
    EXPECT_FLOAT_EQ(p.vy, 5.0f);
    EXPECT_EQ(p.face_x, 1.0f);
    EXPECT_EQ(p.face_y, 0.0f);
    EXPECT_EQ(p.turn_lean, 0.0f);
    EXPECT_EQ(p.stride_phase, 0.0f);

    zv_match_player q = make_player(300, 300);
    q.vy = 100.0f;
    // q already moves at the wanted velocity, so only the facing and gait fields change.
    // stride_phase grows by 0.095 x dt x speed = 0.475, and speed_forward and speed_side are the
    // velocity (0, 100) projected on the new facing and on its side axis.
    zv_player_steer(&q, 0, 0.0f, 100.0f, 100.0f, 0.05f);
    // Blend (9.5 + 0.75 * 4) * 0.05 = 0.625 toward (0, 1), normalised.
    float fx = 0.375f, fy = 0.625f, f = sqrtf(fx * fx + fy * fy);
    EXPECT_NEAR(q.face_x, fx / f, 1e-6f);
    EXPECT_NEAR(q.face_y, fy / f, 1e-6f);
    EXPECT_NEAR(q.stride_phase, 0.095f * 0.05f * 100.0f, 1e-6f);
    EXPECT_GT(q.turn_lean, 0.0f);
    EXPECT_NEAR(q.speed_forward, 100.0f * q.face_y, 1e-4f);
    EXPECT_NEAR(q.speed_side, 100.0f * q.face_x, 1e-4f);
    EXPECT_NEAR(q.stride_blend, 12.0f * 0.05f * (100.0f / 132.0f), 1e-6f);
}

TEST(TurnTo, KeepsTheBodyFacingUpfield)
{
    zv_match_player p = make_player(394, 1050);
    p.face_x = 0.0f;
    p.face_y = -1.0f;
    // A target behind him: the wanted facing is raised to y = 0.42 * up_sign.
    zv_player_turn_to(&p, 500.0f, 1080.0f, -1.0f, 1.0f);
    EXPECT_LT(p.face_y, -0.4f);
    EXPECT_GT(p.face_x, 0.0f);
    EXPECT_NEAR(p.face_x * p.face_x + p.face_y * p.face_y, 1.0f, 1e-5f);
    // Within 4 units he faces straight up the field.
    zv_player_turn_to(&p, 396.0f, 1051.0f, -1.0f, 1.0f);
    EXPECT_NEAR(p.face_x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.face_y, -1.0f, 1e-6f);
}

TEST(Lunge, SpeedAndTimeByWeatherAndTheSlideEndsOnTheGround)
{
    struct row {
        int weather;
        float speed, time;
    } rows[] = {{0, 220, 0.34f}, {1, 255, 0.39f}, {2, 185, 0.34f}, {3, 220, 0.34f}};
    for (const row& r : rows) {
        zv_match_player p = make_player(300, 300);
        p.face_x = 0.0f;
        p.face_y = 2.0f;    // not unit length: normalised
        p.vx = 40.0f;
        p.skid_timer = 0.1f;
        // The facing (0, 2) is normalised before use, so the whole lunge speed lands on vy. The
        // old vx of 40 is kept at a quarter (10), the skid is cleared and the pose becomes the
        // slide.
        zv_player_lunge(&p, r.weather);
        EXPECT_FLOAT_EQ(p.lunge_timer, r.time);
        EXPECT_FLOAT_EQ(p.vx, 10.0f);
        EXPECT_FLOAT_EQ(p.vy, r.speed);
        EXPECT_FLOAT_EQ(p.lean_y, -0.85f);
        EXPECT_EQ(p.skid_timer, 0.0f);
        EXPECT_EQ(p.pose, ZV_POSE_SLIDE);
        int steps = 0;
        // The 100-step cap keeps the loop finite if the timer never ran out.
        while (p.lunge_timer > 0.0f && steps < 100) {
            zv_player_physics(&r.weather, &p, 0.02f);
            steps++;
        }
        // Exact equality means the end of the slide assigns 0.3 to down_timer and down_total
        // rather than adding to them.
        EXPECT_EQ(p.down_timer, 0.3f);
        EXPECT_EQ(p.down_total, 0.3f);
        EXPECT_EQ(p.fall_forward, 1);
        EXPECT_EQ(p.pose, ZV_POSE_DOWN);
    }
}

TEST(Stagger, FallsThenGetsUp)
{
    zv_match_player p = make_player(300, 300);
    p.face_x = 0.0f;
    p.face_y = 1.0f;
    // The push direction (0, 3) is normalised, so vy gets the full 100. The player is on the
    // ground, so vz takes the 36. bump_cooldown is 0.44 + 0.6, and the push runs along the facing
    // (0, 1), so he falls forward.
    zv_player_stagger(&p, 3, 0.0f, 3.0f, 100.0f, 0.44f, 36.0f);
    EXPECT_FLOAT_EQ(p.vy, 100.0f);
    EXPECT_FLOAT_EQ(p.vz, 36.0f);
    EXPECT_EQ(p.balance, 0.0f);
    EXPECT_FLOAT_EQ(p.bump_cooldown, 1.04f);
    EXPECT_EQ(p.fall_forward, 1);
    EXPECT_EQ(p.pose, ZV_POSE_STAGGER);

    const int weather = 0;
    int steps = 0;
    // steps is shared by both loops, so their combined work is capped at 200 frames.
    while (p.stagger_timer > 0.0f && steps++ < 100)
        zv_player_physics(&weather, &p, 0.02f);
    EXPECT_FLOAT_EQ(p.down_timer, 0.42f);
    EXPECT_FLOAT_EQ(p.balance, 0.55f);
    EXPECT_EQ(p.pose, ZV_POSE_DOWN);
    // knocked_timer must be cleared once the player is back up; getting up leaves balance 0.95 and
    // a landing jolt of 0.22.
    p.knocked_timer = 1.0f;
    while (p.down_timer > 0.0f && steps++ < 200)
        zv_player_physics(&weather, &p, 0.02f);
    EXPECT_FLOAT_EQ(p.balance, 0.95f);
    EXPECT_FLOAT_EQ(p.landing_jolt, 0.22f);
    EXPECT_EQ(p.knocked_timer, 0.0f);

    // Backwards when the push is against the facing; in the air the vertical speed stays.
    zv_match_player q = make_player(300, 300);
    q.z = 3.0f;
    q.vz = -10.0f;
    // The push (-1, 0) opposes the facing (1, 0), so he falls backwards. Because z is above 0, the
    // given vertical speed is not applied and vz stays -10.
    zv_player_stagger(&q, 3, -1.0f, 0.0f, 80.0f, 0.3f, 36.0f);
    EXPECT_EQ(q.vz, -10.0f);
    EXPECT_EQ(q.fall_forward, 0);
    // A zero push falls back to the facing (1, 0): vx 80 and a forward fall.
    zv_player_stagger(&q, 1, 0.0f, 0.0f, 80.0f, 0.3f, 0.0f);   // no direction: the facing
    EXPECT_FLOAT_EQ(q.vx, 80.0f);
    EXPECT_EQ(q.fall_forward, 1);
}

TEST(Physics, LandingJoltGrowsWithTheImpactAndIsCapped)
{
    const int weather = 0;
    struct row {
        float vz, jolt;
    } rows[] = {{-30.0f, 0.0f}, {-40.0f, 0.0f}, {-99.0f, (99.0f + 4.1f) / 165.0f}, {-200.0f, 0.85f}};
    for (const row& r : rows) {
        zv_match_player p = make_player(300, 300);
        p.z = 0.1f;
        p.vz = r.vz;
        zv_player_physics(&weather, &p, 0.01f);     // gravity adds -4.1 before the landing
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_EQ(p.vz, 0.0f);
        EXPECT_NEAR(p.landing_jolt, r.jolt, 1e-5f) << r.vz;
    }
    zv_match_player p = make_player(300, 300);
    p.landing_jolt = 0.5f;
    p.bump_cooldown = 0.01f;
    // The jolt decays by 0.29 over 0.05 s, 5.8 per second. The 0.01 of bump_cooldown left is
    // clamped at 0 rather than going negative.
    zv_player_physics(&weather, &p, 0.05f);
    EXPECT_NEAR(p.landing_jolt, 0.5f - 0.29f, 1e-6f);
    EXPECT_EQ(p.bump_cooldown, 0.0f);
}

TEST(Pose, FirstMatchingClassWins)
{
    struct row {
        float stagger, down, dive, lunge, z, balance, kick, skid, vx;
        int pose;
    } rows[] = {
        {0.1f, 0.1f, 0.1f, 0.1f, 5, 0, 0.1f, 0.1f, 30, ZV_POSE_STAGGER},
        {0, 0.1f, 0.1f, 0, 5, 1, 0, 0, 0, ZV_POSE_DOWN},
        {0, 0, 0.1f, 0.1f, 5, 1, 0, 0, 0, ZV_POSE_DIVE},
        {0, 0, 0, 0.1f, 5, 1, 0, 0, 0, ZV_POSE_SLIDE},
        {0, 0, 0, 0, 2.3f, 0.1f, 0, 0, 0, ZV_POSE_AIR},
        {0, 0, 0, 0, 2.2f, 0.41f, 0.1f, 0, 0, ZV_POSE_OFF_BALANCE},
        {0, 0, 0, 0, 0, 0.42f, 0.1f, 0.1f, 30, ZV_POSE_KICK},
        {0, 0, 0, 0, 0, 1, 0, 0.1f, 19.5f, ZV_POSE_SKID},
        {0, 0, 0, 0, 0, 1, 0, 0.1f, 19.4f, ZV_POSE_RUN},
        {0, 0, 0, 0, 0, 1, 0, 0, 4.7f, ZV_POSE_RUN},
        {0, 0, 0, 0, 0, 1, 0, 0, 4.6f, ZV_POSE_STAND},
    };
    for (const row& r : rows) {
        zv_match_player p = make_player(0, 0);
        p.stagger_timer = r.stagger;
        p.down_timer = r.down;
        p.dive_timer = r.dive;
        p.lunge_timer = r.lunge;
        p.z = r.z;
        p.balance = r.balance;
        p.kick_timer = r.kick;
        p.skid_timer = r.skid;
        p.vx = r.vx;
        zv_sim_actor_pose(&p);
        EXPECT_EQ(p.pose, r.pose);
    }
}

namespace {

zv_match* pitch_with_two(int team_a, int slot_a, int team_b, int slot_b)
{
    // A single static match is reused, so each call wipes the pitch left by the one before.
    // Pointers from earlier calls then see the new players.
    static zv_match m;
    memset(&m, 0, sizeof(m));
    m.holder_team = -1;
    m.holder_player = -1;
    // Everybody else is off the pitch, out of the way.
    for (int t = 0; t < 2; t++)
        for (int i = 0; i < ZV_TEAM_PLAYERS; i++)
            m.teams[t].players[i].off_pitch = 1;
    m.teams[team_a].players[slot_a] = make_player(300, 300);
    // Both players share the exact spot (300, 300), which leaves the collision code no direction
    // between them.
    m.teams[team_b].players[slot_b] = make_player(300, 300);
    return &m;
}

} // namespace

TEST(Collisions, BodiesOnTheSameSpotArePushedApartAlongX)
{
    struct row {
        int ta, sa, tb, sb;
        float k;
    } rows[] = {{0, 3, 0, 4, 0.42f}, {0, 3, 1, 4, 0.62f}, {0, 0, 1, 0, 0.62f}};
    for (const row& r : rows) {
        zv_match* m = pitch_with_two(r.ta, r.sa, r.tb, r.sb);
        zv_match_player* a = &m->teams[r.ta].players[r.sa];
        zv_match_player* b = &m->teams[r.tb].players[r.sb];
        zv_sim_player_collisions(m);
        EXPECT_NEAR(b->x - a->x, 12.39f * r.k, 1e-4f) << r.ta << "/" << r.sa << " " << r.tb << "/" << r.sb;
        EXPECT_EQ(a->y, 300.0f);
    }
    // A heavier body moves less.
    zv_match* m = pitch_with_two(0, 5, 1, 5);
    // With mass factors 1.18 against 0.84, the home player must move a shorter distance from 300
    // than the away player.
    m->teams[0].players[5].mass_factor = 1.18f;
    m->teams[1].players[5].mass_factor = 0.84f;
    zv_sim_player_collisions(m);
    EXPECT_LT(300.0f - m->teams[0].players[5].x, m->teams[1].players[5].x - 300.0f);
}

TEST(Collisions, SlidingPlayersPassThroughAndOffPitchPlayersAreIgnored)
{
    zv_match* m = pitch_with_two(0, 3, 1, 4);
    // A running lunge_timer makes the pair pass through: no one moves and the opponent keeps his
    // vx of -200.
    m->teams[0].players[3].lunge_timer = 0.2f;
    m->teams[1].players[4].vx = -200.0f;
    zv_sim_player_collisions(m);
    EXPECT_EQ(m->teams[0].players[3].x, 300.0f);
    EXPECT_EQ(m->teams[1].players[4].x, 300.0f);
    EXPECT_EQ(m->teams[1].players[4].vx, -200.0f);

    m = pitch_with_two(0, 3, 1, 4);
    // An off-pitch player is skipped entirely, so his on-pitch partner at the same spot is not
    // pushed either.
    m->teams[1].players[4].off_pitch = 1;
    zv_sim_player_collisions(m);
    EXPECT_EQ(m->teams[1].players[4].x, 300.0f);
    EXPECT_EQ(m->teams[0].players[3].x, 300.0f);
}

TEST(Collisions, HardContactKnocksTheHolderOffTheBall)
{
    zv_match* m = pitch_with_two(0, 9, 1, 3);
    zv_match_player* holder = &m->teams[0].players[9];
    zv_match_player* tackler = &m->teams[1].players[3];
    tackler->x = 305.0f;
    // The tackler starts 5 units to the right and runs left at 150 into a holder with only 0.3
    // balance.
    tackler->vx = -150.0f;
    holder->vx = 0.0f;
    holder->balance = 0.3f;
    m->holder_team = 0;
    m->holder_player = 9;
    m->ball_vz = 12.0f;
    zv_sim_player_collisions(m);
    // Losing the ball clears both holder fields to -1. The ball keeps its vz but gets a leftward
    // vx, the holder cannot touch it for 0.28 s, and a contact mark shows for 0.3 s.
    EXPECT_EQ(m->holder_team, -1);
    EXPECT_EQ(m->holder_player, -1);
    EXPECT_EQ(m->ball_vz, 12.0f);
    EXPECT_FLOAT_EQ(holder->touch_cooldown, 0.28f);
    EXPECT_LT(m->ball_vx, 0.0f);
    EXPECT_FLOAT_EQ(m->contact_mark_timer, 0.3f);
    // Knocked right off his feet: a stagger away from the tackler.
    EXPECT_EQ(holder->balance, 0.0f);
    EXPECT_EQ(holder->pose, ZV_POSE_STAGGER);
    // The same 0.44 + 0.6 bump_cooldown that a stagger sets, with the holder thrown at least 65
    // units/s leftward and given vz 36.
    EXPECT_FLOAT_EQ(holder->bump_cooldown, 0.44f + 0.6f);
    EXPECT_LE(holder->vx, -65.0f);
    EXPECT_FLOAT_EQ(holder->vz, 36.0f);
    // The tackler started at full balance and keeps his feet.
    EXPECT_GT(tackler->balance, 0.0f);
    EXPECT_FLOAT_EQ(tackler->bump_cooldown, 0.44f);

    // The same hit on a shielded holder leaves him the ball.
    m = pitch_with_two(0, 9, 1, 3);
    m->teams[1].players[3].x = 305.0f;
    m->teams[1].players[3].vx = -150.0f;
    m->teams[0].players[9].balance = 0.3f;
    // A running shield_timer survives the same hit, so the holder keeps the ball.
    m->teams[0].players[9].shield_timer = 0.5f;
    m->holder_team = 0;
    m->holder_player = 9;
    zv_sim_player_collisions(m);
    EXPECT_EQ(m->holder_team, 0);
}

TEST(Collisions, GoalkeepersNeverTakeOrGiveContact)
{
    zv_match* m = pitch_with_two(0, 0, 1, 3);
    zv_match_player* keeper = &m->teams[0].players[0];
    zv_match_player* striker = &m->teams[1].players[3];
    striker->x = 305.0f;
    striker->vx = -150.0f;
    // A keeper slot on either side of the contact cancels the hit. Both velocities and the
    // keeper's balance are untouched, yet the bodies are still separated, which moves the striker
    // further right.
    zv_sim_player_collisions(m);
    EXPECT_EQ(keeper->balance, 1.0f);
    EXPECT_EQ(keeper->vx, 0.0f);
    EXPECT_EQ(striker->vx, -150.0f);
    EXPECT_GT(striker->x, 305.0f);     // but they are separated
}
