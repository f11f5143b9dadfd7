// highlight.cpp -- the highlight store of the current match: clips copied out of the replay
// ring into heap buffers (a full store gives up its newest non-goal clip for a goal), and a
// loaded file's clip turned back into a match record that the replay view can play.
#include "game/present/highlight.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/present/hgl_file.h"
#include "game/sim/match.h"
#include "game/sim/replay.h"

static zv_hgl_clip clips[ZV_HGL_MAX_CLIPS];
static zv_replay_frame* clip_frames[ZV_HGL_MAX_CLIPS];
static int clip_count;
static int open_slot = -1;          // highlight file written for this match, -1 none yet
static uint32_t open_sequence;      // its sequence number, 0 none yet
static uint8_t open_bytes[ZV_HGL_MAX_FILE_BYTES];   // what was written there, while open
static size_t open_size;
static int unsaved;
static int save_failed;             // the last save of these clips failed

static const char* const type_names[5] = {"GOAL", "PEN", "OFF", "CARD", "FOUL"};

void zv_hgl_clear(void)
{
    for (int i = 0; i < ZV_HGL_MAX_CLIPS; i++) {
        free(clip_frames[i]);
        clip_frames[i] = nullptr;
    }
    memset(clips, 0, sizeof(clips));
    clip_count = 0;
    open_slot = -1;
    open_sequence = 0;
    open_size = 0;
    unsaved = 0;
    save_failed = 0;
}

void zv_hgl_reset(void)
{
    zv_hgl_clear();
}

const char* zv_hgl_type_name(int type)
{
    return type >= 0 && type <= 3 ? type_names[type] : type_names[4];
}

// The clip a new goal replaces in a full store: the newest one that is not a goal, or -1.
static int newest_non_goal(void)
{
    for (int i = clip_count - 1; i >= 0; i--)
        if (clips[i].type != ZV_HGL_GOAL)
            return i;
    return -1;
}

static void remove_clip(int index)
{
    free(clip_frames[index]);
    for (int i = index; i < clip_count - 1; i++) {
        clips[i] = clips[i + 1];
        clip_frames[i] = clip_frames[i + 1];
    }
    clip_count--;
    memset(&clips[clip_count], 0, sizeof(clips[clip_count]));
    clip_frames[clip_count] = nullptr;
}

int zv_hgl_capture_clip(const zv_match* m, int type, int frames, int key_frame, float event0,
                        float event1, float event2, float event3, const char* title,
                        const char* caption)
{
    if (!m || m->replay_count <= 7)
        return clip_count;
    int held = m->replay_count > ZV_REPLAY_FRAMES ? ZV_REPLAY_FRAMES : m->replay_count;
    int n = frames < held ? frames : held;
    if (n > ZV_HGL_MAX_FRAMES)
        n = ZV_HGL_MAX_FRAMES;
    if (n < ZV_HGL_MIN_FRAMES)
        return clip_count;
    int victim = -1;
    if (clip_count >= ZV_HGL_MAX_CLIPS) {
        if (type != ZV_HGL_GOAL)
            return clip_count;
        victim = newest_non_goal();
        if (victim < 0)
            return clip_count;
    }
    // Everything that can fail happens before a stored clip is given up.
    zv_replay_frame* buf = (zv_replay_frame*)malloc((size_t)n * sizeof(zv_replay_frame));
    if (!buf)
        return clip_count;
    if (victim >= 0)
        remove_clip(victim);

    int head = ((m->replay_head % ZV_REPLAY_FRAMES) + ZV_REPLAY_FRAMES) % ZV_REPLAY_FRAMES;
    int start = (head - n + ZV_REPLAY_FRAMES) % ZV_REPLAY_FRAMES;
    for (int i = 0; i < n; i++)
        buf[i] = *zv_replay_frame_at((unsigned)((start + i) % ZV_REPLAY_FRAMES));

    zv_hgl_clip* c = &clips[clip_count];
    memset(c, 0, sizeof(*c));
    c->type = type;
    int minute = (int)m->clock;
    c->side = -1;
    const zv_goal* goal = zv_sim_latest_goal(m);
    if (m->state == ZV_STATE_SHOOTOUT) {
        // A shoot-out kick only adds to the shoot-out goals, so the goal list's last entry
        // is a goal in play: the clip is the kicker's, at the clock's minute.
        c->side = m->pen_team == 0 || m->pen_team == 1 ? m->pen_team : -1;
    } else if (type == ZV_HGL_GOAL && goal) {
        c->side = goal->team;
        minute = goal->minute;
    } else if (type == ZV_HGL_GOAL && m->goal_count > 0) {
        // A goal past the full list is not in it (its last entry is an older goal); the
        // conceding side kicks off, so that names the scorer's side.
        c->side = m->kickoff_team == 0 || m->kickoff_team == 1 ? 1 - m->kickoff_team : -1;
    } else if (m->call_team == 0 || m->call_team == 1) {
        c->side = m->call_team;
    }
    c->minute = minute < 1 ? 1 : minute;
    c->home_goals = m->teams[0].goals;
    c->away_goals = m->teams[1].goals;
    c->frame_count = n;
    if (key_frame < 0)
        key_frame = n / 2;
    else if (key_frame >= n)
        key_frame = n - 1;
    c->key_frame = key_frame;
    c->event[0] = event0;
    c->event[1] = event1;
    c->event[2] = event2;
    c->event[3] = event3;
    if (title && title[0])
        snprintf(c->title, sizeof(c->title), "%s", title);
    else
        snprintf(c->title, sizeof(c->title), "%s HIGHLIGHT", zv_hgl_type_name(type));
    snprintf(c->caption, sizeof(c->caption), "%s", caption ? caption : "");

    clip_frames[clip_count] = buf;
    clip_count++;
    unsaved = 1;
    save_failed = 0;
    return clip_count;
}

int zv_hgl_clip_count(void)
{
    return clip_count;
}

int zv_hgl_unsaved(void)
{
    return unsaved;
}

int zv_hgl_current_slot(void)
{
    return open_slot;
}

const zv_hgl_clip* zv_hgl_clip_get(int index)
{
    return index >= 0 && index < clip_count ? &clips[index] : nullptr;
}

const zv_replay_frame* zv_hgl_clip_frames(int index)
{
    return index >= 0 && index < clip_count ? clip_frames[index] : nullptr;
}

uint32_t zv_hgl_open_sequence(void)
{
    return open_slot >= 0 ? open_sequence : 0;
}

const uint8_t* zv_hgl_open_bytes(size_t* size)
{
    *size = open_slot >= 0 ? open_size : 0;
    return open_slot >= 0 ? open_bytes : nullptr;
}

void zv_hgl_mark_saved(int slot, uint32_t sequence, const uint8_t* bytes, size_t size)
{
    open_slot = slot;
    open_sequence = sequence;
    // Cut short, a mark never matches the file, which is then taken for another's.
    open_size = size < sizeof open_bytes ? size : sizeof open_bytes;
    memcpy(open_bytes, bytes, open_size);
    unsaved = 0;
    save_failed = 0;
}

void zv_hgl_mark_failed(void)
{
    save_failed = 1;
}

int zv_hgl_save_due(void)
{
    return unsaved && !save_failed && clip_count > 0;
}

void zv_hgl_forget_slot(int slot)
{
    if (slot == open_slot) {
        open_slot = -1;
        open_sequence = 0;
        open_size = 0;
    }
}

static void restore_team(zv_team* t, const zv_hgl_header* h, int side, const zv_hgl_clip* c)
{
    t->club = side ? h->away_club : h->home_club;
    t->goals = side ? c->away_goals : c->home_goals;
    t->shootout_goals = side ? h->away_shootout : h->home_shootout;
    t->rating = side ? h->away_rating : h->home_rating;
    t->confed = side ? h->away_confed : h->home_confed;
    const uint8_t* kit = side ? h->away_kit : h->home_kit;
    t->kit[0] = kit[0];
    t->kit[1] = kit[1];
    t->kit[2] = kit[2];
    t->keeper_kit = kit[3];
    memcpy(t->name, side ? h->away_name : h->home_name, sizeof(t->name));
    memcpy(t->code, side ? h->away_code : h->home_code, sizeof(t->code));
    t->name[sizeof(t->name) - 1] = 0;
    t->code[sizeof(t->code) - 1] = 0;
    for (int s = 0; s < ZV_TEAM_PLAYERS; s++) {
        const zv_hgl_sheet_row* row = &h->sheets[side * ZV_TEAM_PLAYERS + s];
        zv_match_player* p = &t->players[s];
        p->role = row->role;
        p->shirt = row->shirt;
        p->skin_tone = row->look_a;
        p->hair_colour = row->look_b;
        memcpy(p->skills, row->skills, sizeof(p->skills));
        memcpy(p->name, row->name, sizeof(p->name));
        p->name[sizeof(p->name) - 1] = 0;
        p->condition = 1.0f;
    }
}

int zv_hgl_restore_match(const zv_hgl_file* file, int index, zv_match* m)
{
    if (!file || !file->loaded || !m)
        return 0;
    int count = (int)file->header.clip_count;
    if (count > ZV_HGL_MAX_CLIPS)
        count = ZV_HGL_MAX_CLIPS;
    if (index < 0 || index >= count || !file->frames[index] || file->clips[index].frame_count < 1)
        return 0;
    const zv_hgl_header* h = &file->header;
    const zv_hgl_clip* c = &file->clips[index];
    memset(m, 0, sizeof(*m));
    m->state = ZV_STATE_REPLAY;
    m->length_minutes = h->length_minutes;
    m->clock = (float)c->minute;
    m->weather = h->weather;
    m->kickoff_hour = h->kickoff_hour;
    m->kickoff_minute = h->kickoff_minute;
    m->attendance_pct = h->attendance > 0 ? h->attendance : 75;
    m->league_tier = h->league_tier;
    memcpy(m->tv_channel_text, h->tv_text, sizeof(m->tv_channel_text));
    memcpy(m->comp_code, h->comp_code, sizeof(m->comp_code));
    memcpy(m->comp_name, h->comp_name, sizeof(m->comp_name));
    memcpy(m->league_name, h->league_name, sizeof(m->league_name));
    m->tv_channel_text[sizeof(m->tv_channel_text) - 1] = 0;
    m->comp_code[sizeof(m->comp_code) - 1] = 0;
    m->comp_name[sizeof(m->comp_name) - 1] = 0;
    m->league_name[sizeof(m->league_name) - 1] = 0;
    restore_team(&m->teams[0], h, 0, c);
    restore_team(&m->teams[1], h, 1, c);

    int frames = c->frame_count > ZV_HGL_MAX_FRAMES ? ZV_HGL_MAX_FRAMES : c->frame_count;
    m->replay_window_start = 0;
    m->replay_window_len = frames;
    m->replay_count = frames;
    m->replay_head = frames % ZV_REPLAY_FRAMES;
    m->replay_playhead = 0.0f;
    m->replay_kind = c->type;
    m->replay_key_frame = c->key_frame >= 0 && c->key_frame < frames ? c->key_frame : frames / 2;
    m->replay_freeze_timer = 0.0f;
    m->replay_key_done = c->type == ZV_HGL_GOAL ? 1 : 0;
    m->replay_speed = 0.55f;
    for (int k = 0; k < 4; k++)
        m->replay_focus[k] = c->event[k];
    memcpy(m->replay_title, c->title, sizeof(m->replay_title));
    memcpy(m->replay_caption, c->caption, sizeof(m->replay_caption));
    m->replay_title[sizeof(m->replay_title) - 1] = 0;
    m->replay_caption[sizeof(m->replay_caption) - 1] = 0;
    zv_replay_load_frames(file->frames[index], frames);
    return 1;
}
