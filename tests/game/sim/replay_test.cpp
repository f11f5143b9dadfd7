// Replay ring: cadence of the control fields, quantisation of the actor bytes, frame access,
// loading, and the little-endian file form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "game/sim/match.h"
#include "game/sim/replay.h"

namespace {

// Returns the same static match on every call and zeroes it first, so a pointer from an earlier
// call sees the reset too, and replay_head and replay_count start at 0.
zv_match* blank_match()
{
    static zv_match m;
    memset(&m, 0, sizeof(m));
    return &m;
}

} // namespace

TEST(ReplayRing, HundredCapturesWrapTheHead)
{
    zv_match* m = blank_match();
    // A hundred captures go into a ring of 96 slots. The count stops at 96 while the total reaches
    // 100, and the head ends 100 − 96 = 4 slots past slot 0.
    for (int i = 0; i < 100; i++) {
        m->ball_x = (float)i;
        zv_replay_capture_frame(m);
    }
    EXPECT_EQ(m->replay_count, 96);
    EXPECT_EQ(m->replay_frames_total, 100);
    EXPECT_EQ(m->replay_head, 4);
    // Newest frame just before the head; the oldest held one at the head.
    EXPECT_EQ(zv_replay_frame_at(3)->ball_x, 99.0f);
    // frame_at takes a raw slot, not an age. Captures 0 to 95 fill slots 0 to 95, and captures 96
    // to 99 overwrite slots 0 to 3, so slot 3 holds 99 and slot 4 still holds capture 4.
    EXPECT_EQ(zv_replay_frame_at(4)->ball_x, 4.0f);
}

TEST(ReplayRing, ActorBytesAreQuantisedAndClamped)
{
    // Reading the rows: lean −1.19 gives −119 and −0.5 gives −50, speed 10 gives 5 and −239 gives
    // −119, and blend 0.5 gives 127. Height stops at 0 and 120, lean and speed at ±120, and blend
    // at 0 and 255. NaN lands on the lower bound of each.
    struct row {
        float z, lean, speed, blend;
        uint8_t height;
        int8_t lean_q, speed_q;
        uint8_t blend_q;
    } rows[] = {
        {3.3f, -1.19f, 10.0f, 0.5f, 7, -119, 5, 127},
        {80.0f, -1.25f, -241.0f, 1.5f, 120, -120, -120, 255},
        {-0.3f, 1.5f, 300.0f, -0.2f, 0, 120, 120, 0},
        {-0.25f, 0.009f, -1.9f, 0.999f, 0, 0, 0, 254},
        {0.0f, -0.5f, -239.0f, 0.0f, 0, -50, -119, 0},
        // Values no cast may see unclamped.
        {1e30f, -1e30f, 1e30f, 1e30f, 120, -120, 120, 255},
        {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(),
         std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(), 0,
         -120, -120, 0},
    };
    for (const row& r : rows) {
        // Each row gets a fresh match whose head is 0, so the capture writes slot 0, which
        // frame_at(0) reads back.
        zv_match* m = blank_match();
        zv_match_player* p = &m->teams[1].players[2];
        p->z = r.z;
        p->lean_x = r.lean;
        p->lean_y = r.lean;
        p->speed_forward = r.speed;
        p->speed_side = r.speed;
        p->stride_blend = r.blend;
        zv_replay_capture_frame(m);
        // Team 1's player 2 is actor ZV_TEAM_PLAYERS + 2, so team 0's actors come first in the
        // frame.
        const zv_replay_actor* a = &zv_replay_frame_at(0)->actors[ZV_TEAM_PLAYERS + 2];
        EXPECT_EQ(a->height, r.height) << "z " << r.z;
        EXPECT_EQ(a->lean_x, r.lean_q) << "lean " << r.lean;
        EXPECT_EQ(a->lean_y, r.lean_q);
        EXPECT_EQ(a->speed_forward, r.speed_q) << "speed " << r.speed;
        EXPECT_EQ(a->speed_side, r.speed_q);
        EXPECT_EQ(a->stride_blend, r.blend_q) << "blend " << r.blend;
        // The two reserved bytes of an actor must come out zero after a capture.
        EXPECT_EQ(a->reserved[0], 0);
        EXPECT_EQ(a->reserved[1], 0);
    }
}

TEST(ReplayRing, FlagsAndRecoveryByte)
{
    zv_match* m = blank_match();
    zv_match_player* p = &m->teams[0].players[0];
    p->vx = 4.0f;
    p->vy = 3.0f;               // 25 > 22: moving
    p->lunge_timer = 0.1f;
    p->kick_timer = 0.2f;
    p->off_pitch = 1;
    p->dive_side = 0.0f;
    p->fall_forward = 1;
    p->pose = ZV_POSE_DOWN;
    p->down_total = 0.42f;
    // A down timer at half of its total gives a recovery byte of 127.
    p->down_timer = 0.21f;      // half way up
    p->dive_kind = 3;
    zv_match_player* q = &m->teams[0].players[1];
    q->dive_side = -1.0f;
    q->dive_timer = 0.3f;
    q->landing_jolt = 0.5f;
    zv_match_player* r = &m->teams[0].players[2];
    r->pose = ZV_POSE_DOWN;
    r->down_total = 0.3f;
    r->down_timer = -0.1f;      // ratio above 1
    zv_replay_capture_frame(m);
    const zv_replay_frame* f = zv_replay_frame_at(0);
    // Player 0 sets six bits, 0x20 among them because its dive side is 0. Actor 1's dive side of
    // −1 leaves 0x20 out, and only 0x04 remains for it.
    EXPECT_EQ(f->actors[0].flags, 0x01 | 0x02 | 0x08 | 0x10 | 0x20 | 0x40);
    EXPECT_EQ(f->actors[0].pose, ZV_POSE_DOWN);
    EXPECT_EQ(f->actors[0].recovery, 127);
    EXPECT_EQ(f->actors[0].dive_kind, 3);
    EXPECT_EQ(f->actors[1].flags, 0x04);
    EXPECT_EQ(f->actors[1].recovery, 127);
    // A down timer already past zero gives a recovery byte of 0.
    EXPECT_EQ(f->actors[2].recovery, 0);
    // A still player with dive side 0 only carries the dive-side bit.
    EXPECT_EQ(f->actors[3].flags, 0x20);
}

TEST(ReplayRing, FrameAccessAndLoading)
{
    // The ring is not held in the match, so slots 0 to 95 exist before anything is loaded. Slot 96
    // and the wrapped (unsigned)-1 both return null.
    EXPECT_NE(zv_replay_frame_at(0), nullptr);
    EXPECT_NE(zv_replay_frame_at(95), nullptr);
    EXPECT_EQ(zv_replay_frame_at(96), nullptr);
    EXPECT_EQ(zv_replay_frame_at((unsigned)-1), nullptr);

    static zv_replay_frame src[120];
    for (int i = 0; i < 120; i++) {
        memset(&src[i], 0, sizeof(src[i]));
        src[i].ball_y = (float)(1000 + i);
    }
    // Only the first 96 of the 120 source frames fit, and src[0] lands in slot 0.
    zv_replay_load_frames(src, 120);
    EXPECT_EQ(zv_replay_frame_at(0)->ball_y, 1000.0f);
    EXPECT_EQ(zv_replay_frame_at(95)->ball_y, 1095.0f);

    // f0 points into the ring. A null source, a zero count and a negative count must all leave it
    // untouched.
    zv_replay_frame* f0 = zv_replay_frame_at(0);
    f0->ball_y = 5.0f;
    zv_replay_load_frames(nullptr, 10);
    zv_replay_load_frames(src, 0);
    zv_replay_load_frames(src, -4);
    EXPECT_EQ(f0->ball_y, 5.0f);
    // Loading one frame writes only slot 0, so slot 1 keeps 1001 from the earlier load.
    zv_replay_load_frames(src + 50, 1);
    EXPECT_EQ(f0->ball_y, 1050.0f);
    EXPECT_EQ(zv_replay_frame_at(1)->ball_y, 1001.0f);
}

TEST(ReplayRing, FileFormIsLittleEndianAtFixedOffsets)
{
    zv_replay_frame f;
    memset(&f, 0, sizeof(f));
    f.ball_x = 1.0f;                    // 0x3F800000
    f.net_ripple_bottom = -2.0f;        // 0xC0000000
    f.actors[1].y = 0.5f;               // 0x3F000000
    f.actors[1].flags = 0x21;
    f.actors[1].lean_x = -119;
    f.actors[21].dive_kind = 9;
    uint8_t bytes[ZV_REPLAY_FRAME_BYTES];
    // Filling with 0xEE shows any byte that pack leaves unwritten.
    memset(bytes, 0xEE, sizeof(bytes));
    zv_replay_frame_pack(&f, bytes);
    const uint8_t one[4] = {0x00, 0x00, 0x80, 0x3F};
    EXPECT_EQ(memcmp(bytes + 0, one, 4), 0);
    const uint8_t minus_two[4] = {0x00, 0x00, 0x00, 0xC0};
    EXPECT_EQ(memcmp(bytes + 44, minus_two, 4), 0);
    const uint8_t half[4] = {0x00, 0x00, 0x00, 0x3F};
    // The header is 48 bytes and each actor 32, so actor 1 starts at 80 and its y sits at 84.
    EXPECT_EQ(memcmp(bytes + 48 + 32 + 4, half, 4), 0);
    EXPECT_EQ(bytes[48 + 32 + 20], 0x21);
    // lean_x −119 is stored as its two's-complement byte, 256 − 119 = 137.
    EXPECT_EQ(bytes[48 + 32 + 23], 137);
    EXPECT_EQ(bytes[48 + 21 * 32 + 29], 9);
    EXPECT_EQ(bytes[48 + 21 * 32 + 30], 0);
    // 48 + 22 × 32 = 752, so byte 751 is the last byte of actor 21 and must be written as zero.
    EXPECT_EQ(bytes[751], 0);

    zv_replay_frame back;
    // Filling with 0xCC means the whole-struct compare passes only if unpack writes every byte of
    // back.
    memset(&back, 0xCC, sizeof(back));
    zv_replay_frame_unpack(bytes, &back);
    EXPECT_EQ(memcmp(&back, &f, sizeof(f)), 0);
}
