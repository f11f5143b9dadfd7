// highlight.h -- the highlight store of the current match: up to twelve clips cut from the
// replay ring (goals, penalties, offsides, cards, dangerous fouls).
#pragma once

#include <cstdint>

struct zv_match;
struct zv_replay_frame;

constexpr int ZV_HGL_MAX_CLIPS = 12;
constexpr int ZV_HGL_MAX_FRAMES = 76;

// Clip kinds.
enum { ZV_HGL_GOAL = 0, ZV_HGL_PENALTY = 1, ZV_HGL_OFFSIDE = 2, ZV_HGL_CARD = 3, ZV_HGL_FOUL = 4 };

struct zv_hgl_clip {
    int kind;
    int minute;
    int side;
    int home_goals;
    int away_goals;
    int frame_count;
    int key_frame;
    float event[4];             // stored unchanged for the caller
    char title[41];             // at most 40 characters
    char caption[49];           // at most 48 characters
    zv_replay_frame* frames;    // frame_count frames, oldest first, owned by the store
};

// Empties the store: frees every clip, forgets the file slot, clears the sequence and the
// unsaved flag.
void zv_hgl_clear(void);

// Stores a clip of the newest ring frames; 1 when stored, 0 when not.
int zv_hgl_capture_clip(const zv_match* m, int kind, int frames, int key_frame, float event0,
                        float event1, float event2, float event3, const char* title,
                        const char* caption);

// The store as it stands.
int zv_hgl_clip_count(void);
const zv_hgl_clip* zv_hgl_clip_get(int index);   // null outside 0..count-1
int zv_hgl_unsaved(void);
