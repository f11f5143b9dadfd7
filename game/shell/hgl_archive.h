// hgl_archive.h -- the highlights archive and clip player (screen 27): saved match reels,
// newest first, with their clips; one clip or a whole reel replayed with pause, scrubbing,
// three speeds and clip stepping.
#pragma once
#include <cstdint>

struct zv_match;
struct zv_hgl_file;
struct zv_hgl_listing;

struct zv_archive_state {
    int32_t return_screen;
    int32_t count;          // listings filled
    int32_t reel;           // reel cursor
    int32_t pane;           // 0 reels, 1 clips
    int32_t clip_cursor;    // 0 the play-all row, k clip k-1
    char status[64];
    int32_t playing;
    int32_t clip;           // clip being played
    int32_t play_all;
    int32_t freeze;
    int32_t speed;          // 0, 1, 2: 5, 11, 20 frames per second
};

zv_archive_state* zv_archive_get();
const zv_hgl_listing* zv_archive_listings();
// The reel kept loaded between visits (unloaded at shutdown) and the playback record.
zv_hgl_file* zv_highlight_reel();
const zv_match* zv_archive_playback();

// Opens the archive; a slot 0..7 that is listed opens that reel's clips.
void zv_open_highlights(int return_screen, int slot);
// 1 when playback of the clip started.
int zv_play_highlight_clip(int slot, int clip, int play_all);
void zv_archive_input(float dt);
// Screen 27 in whichever mode it is.
void zv_archive_draw(uint8_t* buffer, float ui_time);

void zv_ui_draw_highlights_archive(uint8_t* buffer, const zv_hgl_listing* listings, int count,
                                   int reel, int pane, int clip_cursor, const char* status,
                                   float ui_time);
void zv_ui_draw_highlight_player(uint8_t* buffer, const zv_match* m, int clip, int clip_count,
                                 int play_all, int freeze, int speed, float ui_time);
