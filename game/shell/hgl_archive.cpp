// hgl_archive.cpp -- the highlights archive and clip player: listing and deleting reels,
// loading one reel at a time, rebuilding a private playback record per clip, and playing it
// through the replay view.
#include "game/shell/hgl_archive.h"

#include <cstdio>
#include <cstring>

#include "engine/input/kbd.h"
#include "game/audio/sfx.h"
#include "game/present/hgl_file.h"
#include "game/present/highlight.h"
#include "game/present/replay_view.h"
#include "game/present/toolkit.h"
#include "game/shell/gamepad.h"
#include "game/shell/shell.h"
#include "game/sim/match.h"

// State shared by input and drawing. zv_open_highlights resets its fields before the archive is
// shown.
static zv_archive_state archive = {0, 0, 0, 0, 0, "", 0, 0, 0, 0, 1};
// Filled by relist; the valid entries number archive.count.
static zv_hgl_listing listings[ZV_HGL_SLOTS];
// Only one reel is held in memory; zv_play_highlight_clip reuses it while the slot stays the same.
static zv_hgl_file reel_file;
// The match record for the current clip, rebuilt from the reel by zv_hgl_restore_match and drawn
// by the replay view.
static zv_match playback;

// All three tables are indexed by archive.speed, 0 to 2.
static const char* const speed_labels[3] = {"0.25X", "0.55X", "1.00X"};
static const float speed_factors[3] = {0.25f, 0.55f, 1.0f};
// How far the playhead moves per second at each speed. At 20 per second a 61-entry window runs
// from 0 to 60 in 3 seconds; at 5 per second it takes 12.
static const float speed_rates[3] = {5.0f, 11.0f, 20.0f};

enum {
    K_ESC = 0x01, K_TAB = 0x0F, K_P = 0x19, K_ENTER = 0x1C, K_A = 0x1E, K_S = 0x1F, K_D = 0x20,
    K_N = 0x31, K_SPACE = 0x39, K_UP = 0x48, K_PGUP = 0x49, K_LEFT = 0x4B, K_RIGHT = 0x4D,
    K_DOWN = 0x50, K_PGDN = 0x51
};

zv_archive_state* zv_archive_get() { return &archive; }
const zv_hgl_listing* zv_archive_listings() { return listings; }
zv_hgl_file* zv_highlight_reel() { return &reel_file; }
const zv_match* zv_archive_playback() { return &playback; }

static void set_status(const char* text)
{
    // The text is copied through a format so that it is cut to the status buffer's size.
    snprintf(archive.status, sizeof archive.status, "%s", text);
}

static void relist()
{
    // The count is capped by the ZV_HGL_SLOTS limit given to the lister.
    archive.count = zv_hgl_list_files(listings, ZV_HGL_SLOTS);
}

// Reels that could not be read are not reels that are not there: said on the footer when the
// archive opens (standard error has named the files or their folder).
static void status_unread()
{
    int unread = zv_hgl_list_unread();
    char text[48];
    // The singular wording is picked when exactly one slot failed; with none failed the status is
    // cleared.
    snprintf(text, sizeof text, unread == 1 ? "%d REEL SLOT COULD NOT BE READ!"
                                            : "%d REEL SLOTS COULD NOT BE READ!", unread);
    set_status(unread > 0 ? text : "");
}

// Everything is reset and relisted first. A slot of 0 or more that appears in the new list then
// selects that reel and opens its clip pane.
void zv_open_highlights(int return_screen, int slot)
{
    archive.return_screen = return_screen;
    relist();
    archive.reel = 0;
    archive.pane = 0;
    archive.clip_cursor = 0;
    archive.playing = 0;
    archive.clip = 0;
    archive.play_all = 0;
    archive.freeze = 0;
    archive.speed = 1;
    status_unread();
    // A negative slot stops the loop before its first pass, leaving the first reel with the list
    // pane active.
    for (int i = 0; slot >= 0 && i < archive.count; i++) {
        if (listings[i].slot == slot) {
            archive.reel = i;
            archive.pane = 1;
            break;
        }
    }
    zv_shell_get()->screen = ZV_SCR_HIGHLIGHTS;
    zv_sfx_tick();
}

// The reel is loaded only when none is loaded or a different slot is asked for. An out-of-range
// clip becomes 0. On either failure the status is set, 0 is returned and the playing state is left
// as it was.
int zv_play_highlight_clip(int slot, int clip, int play_all)
{
    if (!reel_file.loaded || reel_file.slot != slot) {
        if (!zv_hgl_load(slot, &reel_file)) {
            set_status("FAILED TO LOAD HIGHLIGHT FILE!");
            return 0;
        }
    }
    if (clip < 0 || clip >= reel_file.header.clip_count)
        clip = 0;
    if (!zv_hgl_restore_match(&reel_file, clip, &playback)) {
        set_status("CLIP DATA UNAVAILABLE!");
        return 0;
    }
    archive.playing = 1;
    archive.clip = clip;
    archive.play_all = play_all;
    // Every clip that starts successfully starts unfrozen, including those reached by next,
    // previous or play-all.
    archive.freeze = 0;
    set_status("");
    zv_sfx_play(ZV_SFX_WHISTLE, 0.35f);
    return 1;
}

// At most one key action acts each frame. Scrubbing and automatic advance run only if playback is
// still on after it.
static void player_input(float dt)
{
    zv_match* m = &playback;
    // With no reel loaded the count is 0, and the next and previous branches below skip their
    // modulo.
    int count = reel_file.loaded ? reel_file.header.clip_count : 0;
    if (kbd_key_pressed(K_ESC)) {
        archive.playing = 0;
        zv_sfx_tick();
    } else if (kbd_key_pressed(K_SPACE)) {
        archive.freeze = !archive.freeze;
        zv_sfx_tick();
    } else if (kbd_key_pressed(K_S) || kbd_key_pressed(K_UP) || kbd_key_pressed(K_DOWN)) {
        // The speed cycles 0, 1, 2, 0.
        archive.speed = (archive.speed + 1) % 3;
        zv_sfx_tick();
    } else if (kbd_key_pressed(K_N) || kbd_key_pressed(K_ENTER) || kbd_key_pressed(K_PGDN)) {
        if (count > 0)
            zv_play_highlight_clip(reel_file.slot, (archive.clip + 1) % count, archive.play_all);
    } else if (kbd_key_pressed(K_P) || kbd_key_pressed(K_PGUP)) {
        if (count > 0)
            zv_play_highlight_clip(reel_file.slot, (archive.clip + count - 1) % count,
                                   archive.play_all);
    }
    if (!archive.playing)
        return;
    // The last index of the replay window; with a window of 0 or 1 entries it is at most 0.
    float last = (float)(m->replay_window_len - 1);
    // Holding left or right scrubs 24 entries a second and freezes playback, clamped to 0 and the
    // last index. The upper clamp floors at 0 because last can be negative.
    if (kbd_key_held(K_LEFT) || kbd_key_held(K_A)) {
        archive.freeze = 1;
        m->replay_playhead -= 24.0f * dt;
        if (m->replay_playhead < 0.0f)
            m->replay_playhead = 0.0f;
    } else if (kbd_key_held(K_RIGHT) || kbd_key_held(K_D)) {
        archive.freeze = 1;
        m->replay_playhead += 24.0f * dt;
        if (m->replay_playhead > last)
            m->replay_playhead = last > 0.0f ? last : 0.0f;
    } else if (!archive.freeze && m->replay_window_len > 1) {
        m->replay_speed = speed_factors[archive.speed];
        m->replay_playhead += dt * speed_rates[archive.speed];
        // At the end, play-all moves on to the next clip if there is one; otherwise the same clip
        // starts again from 0.
        if (m->replay_playhead >= last) {
            if (archive.play_all && reel_file.loaded && archive.clip + 1 < count)
                zv_play_highlight_clip(reel_file.slot, archive.clip + 1, 1);
            else
                m->replay_playhead = 0.0f;
        }
    }
}

// Deletes the reel as it was listed: a slot another copy of the game has written since is left
// alone and the list is read again.
static void delete_reel()
{
    // The loaded copy is dropped first when it is the reel being deleted, so a later play must
    // reload it.
    int slot = listings[archive.reel].slot;
    if (reel_file.loaded && reel_file.slot == slot)
        zv_hgl_unload(&reel_file);
    int removed = zv_hgl_delete_reel(slot, listings[archive.reel].sequence);
    relist();
    // The cursor is pulled back onto the shorter list: deleting the last of 3 reels leaves reel 1.
    // An empty list leaves 0 and returns to the list pane.
    if (archive.reel >= archive.count)
        archive.reel = archive.count > 0 ? archive.count - 1 : 0;
    archive.clip_cursor = 0;
    if (archive.count == 0)
        archive.pane = 0;
    // A positive result means deleted, 0 means the delete failed, and a negative result means the
    // slot changed on disk.
    set_status(removed > 0    ? "DELETED HIGHLIGHT REEL!"
               : removed == 0 ? "COULD NOT DELETE HIGHLIGHT REEL!"
                              : "REEL CHANGED ON DISK - NOT DELETED!");
    zv_sfx_tick();
}

static void list_input()
{
    // ESC is handled before the empty-list check, so it leaves the archive even with no reels.
    if (kbd_key_pressed(K_ESC)) {
        zv_shell_get()->screen = archive.return_screen;
        zv_sfx_tick();
        return;
    }
    if (archive.count <= 0)
        return;
    // D is also a menu-right key: here it deletes, so it never switches the pane.
    int del = kbd_key_pressed(K_D);
    if (!del && (kbd_key_pressed(K_TAB) || zv_input_left() || zv_input_right())) {
        archive.pane = 1 - archive.pane;
        set_status("");
        zv_sfx_tick();
        return;
    }
    // Up wins when both are pressed.
    int up = zv_input_up(), down = zv_input_down();
    if (up || down) {
        int step = up ? -1 : 1;
        if (archive.pane == 0) {
            // Wraps both ways, with the double modulo keeping it non-negative: reel 0, count 3,
            // step -1 gives (-1 + 3) % 3 = 2.
            archive.reel = ((archive.reel + step) % archive.count + archive.count) % archive.count;
            archive.clip_cursor = 0;
        } else {
            // One more row than clips, because row 0 is the play-all entry.
            int rows = listings[archive.reel].clip_count + 1;
            archive.clip_cursor = ((archive.clip_cursor + step) % rows + rows) % rows;
        }
        set_status("");
        zv_sfx_tick();
        return;
    }
    if (del) {
        delete_reel();
        return;
    }
    if (zv_input_confirm()) {
        if (archive.pane == 0) {
            archive.pane = 1;
            archive.clip_cursor = 0;
            zv_sfx_tick();
        } else if (archive.clip_cursor == 0) {
            zv_play_highlight_clip(listings[archive.reel].slot, 0, 1);
        } else {
            zv_play_highlight_clip(listings[archive.reel].slot, archive.clip_cursor - 1, 0);
        }
    }
}

void zv_archive_input(float dt)
{
    if (archive.playing)
        player_input(dt);
    else
        list_input();
}

void zv_archive_draw(uint8_t* buffer, float ui_time)
{
    if (archive.playing)
        zv_ui_draw_highlight_player(buffer, &playback, archive.clip,
                                    reel_file.loaded ? reel_file.header.clip_count : 0,
                                    archive.play_all, archive.freeze, archive.speed, ui_time);
    else
        zv_ui_draw_highlights_archive(buffer, listings, archive.count, archive.reel,
                                      archive.pane, archive.clip_cursor, archive.status, ui_time);
}

// ---------------------------------------------------------------------------
// Drawing.

static int clip_colour(int type)
{
    // Types 0 to 3 each have their own colour; any other type gets the default.
    switch (type) {
    case 0: return 121;
    case 1: return 143;
    case 2: return 88;
    case 3: return 148;
    default: return 125;
    }
}

// Draws the match header, then nine rows of the clip list. Clips are capped at ZV_HGL_MAX_CLIPS
// and the cursor is clamped to 0..clips before the window is placed.
static void draw_clip_pane(uint8_t* buffer, const zv_hgl_listing* l, int pane, int cursor,
                           int blink)
{
    char text[96];
    // The clip pane's frame blinks only while it has focus.
    int outer = pane == 1 ? (blink ? 121 : 117) : 240;
    zv_ui_panel(buffer, 152, 25, 315, 213, outer, 71);
    gfx_fill_rect(buffer, 154, 27, 313, 66, 71);
    zv_ui_draw_crest(buffer, 158, 31, l->home_club, l->home_kit[0], l->home_kit[1],
                     l->home_kit[2]);
    zv_ui_draw_crest(buffer, 296, 31, l->away_club, l->away_kit[0], l->away_kit[1],
                     l->away_kit[2]);
    snprintf(text, sizeof text, "%s %d-%d %s", l->home_code, l->home_goals, l->away_goals,
             l->away_code);
    gfx_text8(buffer, 186, 32, text, 255);
    snprintf(text, sizeof text, "%.11s v %.11s", l->home_name, l->away_name);
    gfx_text5(buffer, 158, 47, text, 88);
    if (l->motm_name[0]) {
        // The rating is stored times ten: 73 shows as 7.3.
        snprintf(text, sizeof text, "MOTM:%.13s %d.%d", l->motm_name, l->motm_rating_x10 / 10,
                 l->motm_rating_x10 % 10);
        gfx_text5(buffer, 158, 56, text, 121);
    } else {
        snprintf(text, sizeof text, "%.24s", l->tv_text[0] ? l->tv_text : "MATCH HIGHLIGHTS");
        gfx_text5(buffer, 158, 56, text, 247);
    }
    int clips = l->clip_count < ZV_HGL_MAX_CLIPS ? l->clip_count : ZV_HGL_MAX_CLIPS;
    int rows = clips + 1;
    if (cursor < 0)
        cursor = 0;
    if (cursor > clips)
        cursor = clips;
    // The window scrolls so the cursor stays on its ninth row: cursor 12 gives first 4, showing
    // rows 4 to 12.
    int first = cursor < 9 ? 0 : cursor - 8;
    for (int i = 0; i < 9 && first + i < rows; i++) {
        int row = first + i;
        int y = 70 + 15 * i;
        int under = pane == 1 && row == cursor;
        int colour;
        if (row == 0) {
            snprintf(text, sizeof text, "> PLAY ALL HIGHLIGHTS (%d)", clips);
            colour = under ? 121 : 50;
        } else {
            const zv_hgl_clip* c = &l->clips[row - 1];
            snprintf(text, sizeof text, "%2d' %-4s %.14s", c->minute, zv_hgl_type_name(c->type),
                     c->title);
            colour = under ? 255 : clip_colour(c->type);
        }
        // The cursor row gets the highlight; otherwise every other visible row gets a dark stripe.
        if (under)
            gfx_fill_rect(buffer, 155, y, 312, y + 13, 81);
        else if (i % 2 == 0)
            gfx_fill_rect(buffer, 155, y, 312, y + 13, 0);
        gfx_text5(buffer, 159, y + 3, text, colour);
    }
    // The arrows show that rows exist above or below the nine on screen.
    if (first != 0)
        gfx_text5(buffer, 306, 71, "^", 121);
    if (first + 9 < rows)
        gfx_text5(buffer, 306, 198, "v", 121);
}

void zv_ui_draw_highlights_archive(uint8_t* buffer, const zv_hgl_listing* list, int count,
                                   int reel, int pane, int clip_cursor, const char* status,
                                   float ui_time)
{
    if (!buffer)
        return;
    char text[96];
    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    gfx_fill_rect(buffer, 0, 0, 319, 20, 0);
    gfx_line(buffer, 0, 21, 319, 21, 117);
    gfx_text8(buffer, 8, 6, "MATCH HIGHLIGHTS ARCHIVE", 121);
    snprintf(text, sizeof text, "%d/%d SAVED", count, ZV_HGL_SLOTS);
    gfx_text5(buffer, 250, 8, text, 88);
    // Shown when no list is given or it is empty; the footer below is still drawn.
    if (!list || count <= 0) {
        zv_ui_panel(buffer, 22, 66, 298, 162, 117, 88);
        gfx_text8(buffer, 72, 86, "NO SAVED HIGHLIGHTS", 121);
        gfx_text5(buffer, 38, 110, "COMPLETE ANY FRIENDLY, CAREER OR", 255);
        gfx_text5(buffer, 38, 122, "REFEREE MATCH TO AUTOMATICALLY", 255);
        gfx_text5(buffer, 38, 134, "SAVE ALL GOALS & KEY INCIDENTS!", 50);
    } else {
        // Count and reel are clamped so that list[reel] always indexes inside the drawn entries.
        if (count > ZV_HGL_SLOTS)
            count = ZV_HGL_SLOTS;
        if (reel < 0 || reel >= count)
            reel = 0;
        int blink = (int)(ui_time * 4.0f) % 2;
        // The list frame blinks only while the list pane has focus.
        int outer = pane == 1 ? 240 : (blink ? 121 : 117);
        zv_ui_panel(buffer, 4, 25, 148, 213, outer, 71);
        gfx_fill_rect(buffer, 6, 27, 146, 36, 71);
        gfx_text5(buffer, 10, 29, "SAVED MATCHES", pane == 1 ? 247 : 121);
        for (int i = 0; i < count; i++) {
            const zv_hgl_listing* l = &list[i];
            int y = 41 + 21 * i;
            int selected = i == reel;
            // The selected reel is filled brighter while the list has focus and dimmer while the
            // clip pane has it.
            gfx_fill_rect(buffer, 7, y - 2, 145, y + 17, selected ? (pane == 0 ? 81 : 71) : 0);
            gfx_draw_frame(buffer, 7, y - 2, 145, y + 17, selected ? 88 : 233);
            snprintf(text, sizeof text, "%s %d-%d %s", l->home_code, l->home_goals,
                     l->away_goals, l->away_code);
            gfx_text5(buffer, 11, y, text, selected ? 121 : 255);
            snprintf(text, sizeof text, "[%d]", l->clip_count);
            gfx_text5(buffer, 122, y, text, 50);
            snprintf(text, sizeof text, "%.20s", l->tv_text[0] ? l->tv_text : "EXHIBITION");
            gfx_text5(buffer, 11, y + 9, text, selected ? 125 : 247);
        }
        draw_clip_pane(buffer, &list[reel], pane, clip_cursor, blink);
    }
    gfx_fill_rect(buffer, 0, 217, 319, 239, 0);
    gfx_line(buffer, 0, 217, 319, 217, 240);
    // A status message takes the first footer line, and the delete hint is left out while it
    // shows.
    if (status && status[0]) {
        gfx_text5(buffer, 8, 221, status, 50);
        gfx_text5(buffer, 8, 231, "UP/DN:SELECT  L/R/TAB:PANE  ENTER:WATCH  ESC:BACK", 247);
    } else {
        gfx_text5(buffer, 8, 221, "UP/DN:SELECT  L/R/TAB:PANE  ENTER:WATCH", 121);
        gfx_text5(buffer, 8, 231, "D:DELETE MATCH REEL   ESC:BACK", 247);
    }
}

void zv_ui_draw_highlight_player(uint8_t* buffer, const zv_match* m, int clip, int clip_count,
                                 int play_all, int freeze, int speed, float ui_time)
{
    if (!buffer || !m)
        return;
    char text[96];
    // The replay view draws the scene, then this routine covers the bottom rows from 206 with the
    // player's footer.
    zv_replay_view(buffer, m, ui_time);
    gfx_fill_rect(buffer, 0, 206, 319, 239, 0);
    gfx_line(buffer, 0, 205, 319, 205, 117);
    snprintf(text, sizeof text, "CLIP %d/%d%s  %.24s", clip + 1, clip_count,
             play_all ? " [ALL]" : "", m->replay_caption[0] ? m->replay_caption : m->replay_title);
    gfx_text5(buffer, 6, 209, text, 255);
    if (freeze) {
        gfx_text5(buffer, 266, 209, "[FREEZE]", 148);
    } else {
        // A speed outside 0..2 shows the middle label.
        snprintf(text, sizeof text, "[%s]", speed_labels[speed >= 0 && speed < 3 ? speed : 1]);
        gfx_text5(buffer, 266, 209, text, 50);
    }
    gfx_text5(buffer, 6, 219, "REEL:", 88);
    gfx_fill_rect(buffer, 42, 220, 228, 225, 227);
    gfx_draw_frame(buffer, 42, 220, 228, 225, 247);
    int len = m->replay_window_len;
    int p = 0;
    if (len > 1) {
        // The playhead's share of the window scales to a 186-pixel bar: playhead 30 in a window of
        // 61 gives 30/60*186 = 93.
        p = (int)(m->replay_playhead / (float)(len - 1) * 186.0f);
        p = p < 0 ? 0 : p > 186 ? 186 : p;
    }
    gfx_fill_rect(buffer, 43, 221, p + 43, 224, 117);
    // A three-pixel-wide knob ends at the end of the filled bar.
    gfx_fill_rect(buffer, p + 41, 219, p + 43, 226, 255);
    // The counter is 1-based and capped at the window length: playhead 60.4 in a window of 61
    // shows 61/61.
    int frame = (int)m->replay_playhead + 1;
    if (frame > len)
        frame = len;
    snprintf(text, sizeof text, "%02d/%02d", frame, len);
    gfx_text5(buffer, 236, 219, text, 121);
    gfx_text5(buffer, 6, 230, "L/R:SCRUB  SPC:PAUSE  S:SPD  N/P:CLIP  ESC:LIST", 121);
}
