// highlight.cpp -- the highlight store of the current match: clips copied out of the replay
// ring into heap buffers, replaced goal-first when the store is full.
#include "game/present/highlight.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/sim/match.h"
#include "game/sim/replay.h"

static zv_hgl_clip clips[ZV_HGL_MAX_CLIPS];
static int clip_count;
static int file_slot = -1;      // highlight file chosen for this match, -1 none yet
static int sequence;
static int unsaved;

static const char* const kind_words[5] = {"GOAL", "PEN", "OFF", "CARD", "FOUL"};

void zv_hgl_clear(void)
{
    for (int i = 0; i < clip_count; i++)
        free(clips[i].frames);
    memset(clips, 0, sizeof(clips));
    clip_count = 0;
    file_slot = -1;
    sequence = 0;
    unsaved = 0;
}

static void remove_clip(int index)
{
    free(clips[index].frames);
    for (int i = index; i < clip_count - 1; i++)
        clips[i] = clips[i + 1];
    clip_count--;
    memset(&clips[clip_count], 0, sizeof(clips[clip_count]));
}

int zv_hgl_capture_clip(const zv_match* m, int kind, int frames, int key_frame, float event0,
                        float event1, float event2, float event3, const char* title,
                        const char* caption)
{
    if (!m || m->replay_count <= 7)
        return 0;
    int held = m->replay_count > ZV_REPLAY_FRAMES ? ZV_REPLAY_FRAMES : m->replay_count;
    int n = frames < held ? frames : held;
    if (n > ZV_HGL_MAX_FRAMES)
        n = ZV_HGL_MAX_FRAMES;
    if (n <= 0)
        return 0;

    if (clip_count >= ZV_HGL_MAX_CLIPS) {
        if (kind != ZV_HGL_GOAL)
            return 0;
        int victim = -1;
        for (int i = clip_count - 1; i >= 0; i--) {
            if (clips[i].kind != ZV_HGL_GOAL) {
                victim = i;
                break;
            }
        }
        if (victim < 0)
            return 0;
        remove_clip(victim);
    }

    zv_replay_frame* buf = (zv_replay_frame*)malloc((size_t)n * sizeof(zv_replay_frame));
    if (!buf)
        return 0;
    int head = ((m->replay_head % ZV_REPLAY_FRAMES) + ZV_REPLAY_FRAMES) % ZV_REPLAY_FRAMES;
    int start = (head - n + ZV_REPLAY_FRAMES) % ZV_REPLAY_FRAMES;
    for (int i = 0; i < n; i++)
        buf[i] = *zv_replay_frame_at((unsigned)((start + i) % ZV_REPLAY_FRAMES));

    zv_hgl_clip* c = &clips[clip_count];
    memset(c, 0, sizeof(*c));
    c->kind = kind;
    c->frame_count = n;
    c->frames = buf;
    if (key_frame < 0)
        key_frame = n / 2;
    else if (key_frame >= n)
        key_frame = n - 1;
    c->key_frame = key_frame;
    c->event[0] = event0;
    c->event[1] = event1;
    c->event[2] = event2;
    c->event[3] = event3;

    if (!title || !title[0]) {
        const char* word = kind >= 0 && kind <= 4 ? kind_words[kind] : kind_words[4];
        snprintf(c->title, sizeof(c->title), "%s HIGHLIGHT", word);
    } else {
        snprintf(c->title, sizeof(c->title), "%s", title);
    }
    snprintf(c->caption, sizeof(c->caption), "%s", caption ? caption : "");

    int minute = (int)(m->clock + 0.5f);
    const zv_goal* latest = zv_sim_latest_goal(m);
    if (kind == ZV_HGL_GOAL && latest)
        minute = latest->minute;
    c->minute = minute < 1 ? 1 : minute;
    // A goal is booked with the conceding side to kick off, so that names the scorer's side
    // even when the goal list is already full.
    c->side = kind == ZV_HGL_GOAL ? 1 - m->kickoff_team : m->call_team;
    c->home_goals = m->teams[0].goals;
    c->away_goals = m->teams[1].goals;
    clip_count++;
    sequence++;
    unsaved = 1;
    return 1;
}

int zv_hgl_clip_count(void)
{
    return clip_count;
}

const zv_hgl_clip* zv_hgl_clip_get(int index)
{
    if (index < 0 || index >= clip_count)
        return nullptr;
    return &clips[index];
}

int zv_hgl_unsaved(void)
{
    return unsaved;
}
