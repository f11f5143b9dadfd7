// replay.cpp -- the replay ring: 4.8 s of play as 96 compact frames, one per 0.05 s.
#include "game/sim/replay.h"

#include <cstring>

#include "engine/assets/assetio.h"
#include "game/sim/match.h"

// Holds the last frames of play and is shared by every match; zv_match carries only replay_head,
// replay_count and replay_frames_total, so two matches capturing at once would overwrite each
// other's frames.
static zv_replay_frame ring[ZV_REPLAY_FRAMES];

// Float-to-integer conversions of values outside the target range are undefined, so every
// quantised value is clamped as a float first and only then truncated.
static int trunc_clamped(float v, float lo, float hi)
{
    // A plain v < lo would let NaN fall through to the final cast; the negated form sends NaN to
    // lo.
    if (!(v >= lo))     // also catches NaN
        return (int)lo;
    if (v > hi)
        return (int)hi;
    return (int)v;
}

static int8_t quant_signed(float v, float scale)
{
    // Stores v * scale truncated toward zero in a signed byte, limited to ±120; lean 0.37 at scale
    // 100 becomes 37, while 1.5 saturates at 120.
    return (int8_t)trunc_clamped(v * scale, -120.0f, 120.0f);
}

static void capture_actor(const zv_match_player* p, zv_replay_actor* a)
{
    // Zeroing first leaves reserved and any bits not set below at 0, so packed frames are
    // repeatable.
    memset(a, 0, sizeof(*a));
    a->x = p->x;
    a->y = p->y;
    a->face_x = p->face_x;
    a->face_y = p->face_y;
    a->stride_phase = p->stride_phase;
    uint8_t flags = 0;
    // Compares squared speed against 22, so bit 0 is set only when speed exceeds about 4.69.
    if (p->vx * p->vx + p->vy * p->vy > 22.0f)
        flags |= 0x01;
    if (p->lunge_timer > 0.0f)
        flags |= 0x02;
    if (p->dive_timer > 0.0f)
        flags |= 0x04;
    if (p->kick_timer > 0.0f)
        flags |= 0x08;
    if (p->off_pitch)
        flags |= 0x10;
    if (p->dive_side >= 0.0f)
        flags |= 0x20;
    // The two low bits of fall_forward fill bits 6 and 7; higher bits are dropped.
    flags |= (uint8_t)((p->fall_forward & 3u) << 6);
    a->flags = flags;
    a->pose = p->pose;
    // Height is kept in half-units with rounding: z = 3.2 gives 6.9 and stores 6. Anything below
    // -0.25 stores 0.
    a->height = p->z < -0.25f ? 0 : (uint8_t)trunc_clamped(2.0f * p->z + 0.5f, 0.0f, 120.0f);
    a->lean_x = quant_signed(p->lean_x, 100.0f);
    a->lean_y = quant_signed(p->lean_y, 100.0f);
    a->speed_forward = quant_signed(p->speed_forward, 0.5f);
    a->speed_side = quant_signed(p->speed_side, 0.5f);
    a->stride_blend = (uint8_t)trunc_clamped(p->stride_blend * 255.0f, 0.0f, 255.0f);
    if (p->pose == ZV_POSE_DOWN && p->down_total > 0.01f) {
        // Down players record how far through their recovery they are: timer 0.5 of total 2.0
        // gives ratio 0.75 and stores 191. A negative timer pushes the ratio above 1, which stores
        // 0.
        float ratio = 1.0f - p->down_timer / p->down_total;
        a->recovery = ratio > 1.0f ? 0 : (uint8_t)trunc_clamped(ratio * 255.0f, 0.0f, 255.0f);
    } else {
        // Standing players reuse the recovery byte for the landing jolt.
        a->recovery = (uint8_t)trunc_clamped(p->landing_jolt * 255.0f, 0.0f, 255.0f);
    }
    a->dive_kind = p->dive_kind;
}

void zv_replay_capture_frame(zv_match* m)
{
    if (!m)
        return;
    // An out-of-range head restarts writing at frame 0 instead of indexing outside the ring.
    int head = m->replay_head;
    if (head < 0 || head >= ZV_REPLAY_FRAMES)
        head = 0;
    zv_replay_frame* f = &ring[head];
    f->ball_x = m->ball_x;
    f->ball_y = m->ball_y;
    f->ball_z = m->ball_z;
    f->ball_roll = m->ball_roll;
    f->camera_x = m->camera_x;
    f->camera_y = m->camera_y;
    f->ref_x = m->ref_x;
    f->ref_y = m->ref_y;
    f->ref_face_x = m->ref_face_x;
    f->ref_face_y = m->ref_face_y;
    f->net_ripple_top = m->net_ripple_top;
    f->net_ripple_bottom = m->net_ripple_bottom;
    for (int t = 0; t < 2; t++)
        for (int i = 0; i < ZV_TEAM_PLAYERS; i++)
            capture_actor(&m->teams[t].players[i], &f->actors[t * ZV_TEAM_PLAYERS + i]);
    m->replay_head = (head + 1) % ZV_REPLAY_FRAMES;
    // replay_count saturates at the ring size, while replay_frames_total keeps counting every
    // capture.
    m->replay_count = m->replay_count + 1 > ZV_REPLAY_FRAMES ? ZV_REPLAY_FRAMES
                                                              : m->replay_count + 1;
    m->replay_frames_total++;
}

zv_replay_frame* zv_replay_frame_at(unsigned index)
{
    // The unsigned parameter makes a negative index wrap to a large value, which this check
    // rejects along with 96 and above.
    if (index >= (unsigned)ZV_REPLAY_FRAMES)
        return nullptr;
    return &ring[index];
}

void zv_replay_load_frames(const zv_replay_frame* src, int count)
{
    if (!src || count <= 0)
        return;
    if (count > ZV_REPLAY_FRAMES)
        count = ZV_REPLAY_FRAMES;
    // Frames always land at ring index 0 onward, whatever replay_head currently is.
    memcpy(ring, src, (size_t)count * sizeof(zv_replay_frame));
}

void zv_replay_frame_pack(const zv_replay_frame* f, uint8_t out[ZV_REPLAY_FRAME_BYTES])
{
    uint8_t* p = out;
    // The twelve frame-level floats come first, then one fixed-size record per actor, so the total
    // stays at ZV_REPLAY_FRAME_BYTES.
    p = asset_put_f32(p, f->ball_x);
    p = asset_put_f32(p, f->ball_y);
    p = asset_put_f32(p, f->ball_z);
    p = asset_put_f32(p, f->ball_roll);
    p = asset_put_f32(p, f->camera_x);
    p = asset_put_f32(p, f->camera_y);
    p = asset_put_f32(p, f->ref_x);
    p = asset_put_f32(p, f->ref_y);
    p = asset_put_f32(p, f->ref_face_x);
    p = asset_put_f32(p, f->ref_face_y);
    p = asset_put_f32(p, f->net_ripple_top);
    p = asset_put_f32(p, f->net_ripple_bottom);
    for (int i = 0; i < ZV_REPLAY_ACTORS; i++) {
        const zv_replay_actor* a = &f->actors[i];
        p = asset_put_f32(p, a->x);
        p = asset_put_f32(p, a->y);
        p = asset_put_f32(p, a->face_x);
        p = asset_put_f32(p, a->face_y);
        p = asset_put_f32(p, a->stride_phase);
        *p++ = a->flags;
        *p++ = a->pose;
        *p++ = a->height;
        *p++ = (uint8_t)a->lean_x;
        *p++ = (uint8_t)a->lean_y;
        *p++ = (uint8_t)a->speed_forward;
        *p++ = (uint8_t)a->speed_side;
        *p++ = a->stride_blend;
        *p++ = a->recovery;
        *p++ = a->dive_kind;
        *p++ = 0;
        *p++ = 0;
    }
}

void zv_replay_frame_unpack(const uint8_t in[ZV_REPLAY_FRAME_BYTES], zv_replay_frame* f)
{
    const uint8_t* p = in;
    p = asset_get_f32(p, &f->ball_x);
    p = asset_get_f32(p, &f->ball_y);
    p = asset_get_f32(p, &f->ball_z);
    p = asset_get_f32(p, &f->ball_roll);
    p = asset_get_f32(p, &f->camera_x);
    p = asset_get_f32(p, &f->camera_y);
    p = asset_get_f32(p, &f->ref_x);
    p = asset_get_f32(p, &f->ref_y);
    p = asset_get_f32(p, &f->ref_face_x);
    p = asset_get_f32(p, &f->ref_face_y);
    p = asset_get_f32(p, &f->net_ripple_top);
    p = asset_get_f32(p, &f->net_ripple_bottom);
    for (int i = 0; i < ZV_REPLAY_ACTORS; i++) {
        zv_replay_actor* a = &f->actors[i];
        p = asset_get_f32(p, &a->x);
        p = asset_get_f32(p, &a->y);
        p = asset_get_f32(p, &a->face_x);
        p = asset_get_f32(p, &a->face_y);
        p = asset_get_f32(p, &a->stride_phase);
        a->flags = *p++;
        a->pose = *p++;
        a->height = *p++;
        a->lean_x = (int8_t)*p++;
        a->lean_y = (int8_t)*p++;
        a->speed_forward = (int8_t)*p++;
        a->speed_side = (int8_t)*p++;
        a->stride_blend = *p++;
        a->recovery = *p++;
        a->dive_kind = *p++;
        // reserved is cleared rather than read, and the two padding bytes are skipped below to
        // keep the record stride.
        a->reserved[0] = 0;
        a->reserved[1] = 0;
        p += 2;
    }
}
