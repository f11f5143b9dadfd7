// highlight.h -- the highlight store of the current match: up to twelve clips cut from the
// replay ring (goals, penalties, offsides, cards, dangerous fouls), and the rebuilding of a
// match record from a clip of a loaded highlight file for playback.
#pragma once

#include <cstddef>
#include <cstdint>

struct zv_match;
struct zv_replay_frame;
struct zv_hgl_file;

constexpr int ZV_HGL_MAX_CLIPS = 12;
constexpr int ZV_HGL_MAX_FRAMES = 76;
constexpr int ZV_HGL_MIN_FRAMES = 8;
constexpr int ZV_HGL_CLIP_BYTES = 132;

// Clip types.
enum { ZV_HGL_GOAL = 0, ZV_HGL_PENALTY = 1, ZV_HGL_OFFSIDE = 2, ZV_HGL_CARD = 3, ZV_HGL_FOUL = 4 };

// One clip descriptor: the same 132 bytes in memory and in highlight files.
struct zv_hgl_clip {
    int32_t type;          // any value above 4 shows as a foul
    int32_t minute;        // at least 1
    int32_t side;          // 0, 1, or -1 for none
    int32_t home_goals;
    int32_t away_goals;
    int32_t frame_count;   // 8..76 when captured
    int32_t key_frame;     // 0..frame_count-1
    float event[4];        // stored unchanged for the caller
    char title[40];        // NUL-terminated
    char caption[48];      // NUL-terminated, may be empty
};
static_assert(sizeof(zv_hgl_clip) == ZV_HGL_CLIP_BYTES);
static_assert(offsetof(zv_hgl_clip, frame_count) == 20);
static_assert(offsetof(zv_hgl_clip, event) == 28);
static_assert(offsetof(zv_hgl_clip, title) == 44);
static_assert(offsetof(zv_hgl_clip, caption) == 84);

// Empties the store for a new match (zv_hgl_reset is the same, for the shutdown).
void zv_hgl_clear(void);
void zv_hgl_reset(void);

// Stores a clip of the newest ring frames; the new clip count, or the unchanged count when
// nothing was stored (a store that cannot take the clip is left exactly as it was).
int zv_hgl_capture_clip(const zv_match* m, int type, int frames, int key_frame, float event0,
                        float event1, float event2, float event3, const char* title,
                        const char* caption);

int zv_hgl_clip_count(void);
int zv_hgl_unsaved(void);
int zv_hgl_current_slot(void);
const char* zv_hgl_type_name(int type);
const zv_hgl_clip* zv_hgl_clip_get(int index);                 // null outside 0..count-1
const zv_replay_frame* zv_hgl_clip_frames(int index);          // null outside 0..count-1

// The file this match's clips were last written to (used by the highlight files): its slot,
// sequence and the bytes written there (null with no slot open).
uint32_t zv_hgl_open_sequence(void);
const uint8_t* zv_hgl_open_bytes(size_t* size);
void zv_hgl_mark_saved(int slot, uint32_t sequence, const uint8_t* bytes, size_t size);
// A save of the clips now held failed; the next capture makes them due again.
void zv_hgl_mark_failed(void);
// 1 when clips wait to be written and no save of them has failed since their capture.
int zv_hgl_save_due(void);
// The file of `slot` is gone: when it was this match's, the next save picks a slot afresh.
void zv_hgl_forget_slot(int slot);

// Rebuilds `m` from clip `index` of a loaded file for playback; 1, or 0 with `m` untouched.
int zv_hgl_restore_match(const zv_hgl_file* file, int index, zv_match* m);
