// replay.h -- the 96-frame replay ring: capture, frame access, loading from highlight files and
// the little-endian byte form of a frame.
#pragma once

#include <cstdint>

struct zv_match;
struct zv_replay_frame;

constexpr int ZV_REPLAY_FRAME_BYTES = 752;

// Writes the current state into the ring at replay_head and advances the control fields.
void zv_replay_capture_frame(zv_match* m);

// Ring frame `index` for 0..95, null otherwise.
zv_replay_frame* zv_replay_frame_at(unsigned index);

// Copies min(count, 96) frames from src into ring frames 0 onward; control fields untouched.
void zv_replay_load_frames(const zv_replay_frame* src, int count);

// The 752-byte file form of a frame, little-endian, field by field.
void zv_replay_frame_pack(const zv_replay_frame* f, uint8_t out[ZV_REPLAY_FRAME_BYTES]);
void zv_replay_frame_unpack(const uint8_t in[ZV_REPLAY_FRAME_BYTES], zv_replay_frame* f);
