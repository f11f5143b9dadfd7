// options.cpp -- the options record and file (magic, version, FNV-1a checksum, corrections on
// load, saved whole through a temporary file) and the options screen's input and drawing.
#include "game/shell/options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/assets/assetio.h"
#include "engine/core/console.h"
#include "engine/input/kbd.h"
#include "game/audio/music.h"
#include "game/audio/sfx.h"
#include "game/career/career.h"
#include "game/career/referee.h"
#include "game/present/toolkit.h"
#include "game/shell/gamepad.h"
#include "game/shell/setup.h"
#include "game/shell/shell.h"
#include "game/sim/match.h"
#include "platform/dos/dosfile.h"

// The one options record; getter, load, save, apply and the options screen all work on it.
static zv_options options_record;

zv_options* zv_options_get() { return &options_record; }

// Eleven 32-bit fields at 4-byte steps fill the 44-byte image: magic, version and checksum take
// the first 12 bytes and the settings follow.
void zv_options_to_bytes(const zv_options* o, uint8_t* b)
{
    asset_put_u32(b + 0, o->magic);
    asset_put_u32(b + 4, (uint32_t)o->version);
    asset_put_u32(b + 8, o->checksum);
    asset_put_u32(b + 12, (uint32_t)o->menu_music);
    asset_put_u32(b + 16, (uint32_t)o->music_volume);
    asset_put_u32(b + 20, (uint32_t)o->sfx_volume);
    asset_put_u32(b + 24, (uint32_t)o->match_minutes);
    asset_put_u32(b + 28, (uint32_t)o->extra_time);
    asset_put_u32(b + 32, (uint32_t)o->goal_replays);
    asset_put_u32(b + 36, (uint32_t)o->radar);
    asset_put_u32(b + 40, (uint32_t)o->momentum_bar);
}

void zv_options_from_bytes(const uint8_t* b, zv_options* o)
{
    o->magic = asset_u32(b + 0);
    o->version = (int32_t)asset_u32(b + 4);
    o->checksum = asset_u32(b + 8);
    o->menu_music = (int32_t)asset_u32(b + 12);
    o->music_volume = (int32_t)asset_u32(b + 16);
    o->sfx_volume = (int32_t)asset_u32(b + 20);
    o->match_minutes = (int32_t)asset_u32(b + 24);
    o->extra_time = (int32_t)asset_u32(b + 28);
    o->goal_replays = (int32_t)asset_u32(b + 32);
    o->radar = (int32_t)asset_u32(b + 36);
    o->momentum_bar = (int32_t)asset_u32(b + 40);
}

uint32_t zv_options_checksum(const uint8_t* bytes)
{
    uint32_t h = 0x811C9DC5u;
    // FNV-1a runs only over bytes 12 onwards, so the magic, version and checksum fields stay out
    // of the hash. That lets the checksum be computed from an image that still holds the old
    // checksum.
    for (int i = 12; i < ZV_OPTIONS_SIZE; i++)
        h = (h ^ bytes[i]) * 0x01000193u;
    return h;
}

static void options_stamp(zv_options* o)
{
    uint8_t bytes[ZV_OPTIONS_SIZE];
    // Magic and version are set before serialising because they are part of the saved image, while
    // the checksum is filled in afterwards.
    o->magic = ZV_OPTIONS_MAGIC;
    o->version = 1;
    zv_options_to_bytes(o, bytes);
    o->checksum = zv_options_checksum(bytes);
}

void zv_options_defaults()
{
    // Value-initialising zeroes every field before the defaults are written, and stamping makes
    // the record ready to save as it is.
    options_record = zv_options{};
    options_record.menu_music = 1;
    options_record.music_volume = 50;
    options_record.sfx_volume = 100;
    options_record.match_minutes = 5;
    options_record.extra_time = 1;
    options_record.goal_replays = 1;
    options_record.radar = 1;
    options_record.momentum_bar = 1;
    options_stamp(&options_record);
}

// Set when the options file is there but could not be read: the run goes on with the
// defaults and never writes them over the player's file.
static int options_file_kept;

static void options_keep_file(const char* reason)
{
    options_file_kept = 1;
    console_report("%s: not read (%s): the default options are used and the file is kept as it is",
                   ZV_OPTIONS_PATH, reason);
}

// A file that was read but is not used is named with the reason; the defaults stay, and the
// next save replaces it.
static int options_refuse(const char* reason)
{
    console_report("%s: not used, %s", ZV_OPTIONS_PATH, reason);
    return 0;
}

int zv_options_load()
{
    // Cleared on each load, so only the latest attempt decides whether saving is blocked.
    options_file_kept = 0;
    // Only the first 44 bytes are read, whatever the file's length.
    FILE* f = dos_fopen_start(ZV_OPTIONS_PATH, ZV_OPTIONS_SIZE, nullptr);
    // A missing file, or any other open failure, just returns 0 and can be replaced by the next
    // save. Only an unreadable file or a lack of memory marks the file as kept.
    if (!f) {
        int why = dos_open_reason();
        if (why == DOS_OPEN_UNREADABLE || why == DOS_OPEN_NO_MEMORY)
            options_keep_file(dos_open_error());
        return 0;
    }
    uint8_t bytes[ZV_OPTIONS_SIZE];
    // With a size of 44 and a count of 1, fread returns 1 only when all 44 bytes arrived; a
    // 43-byte file gives 0 and is refused as too short.
    size_t blocks = fread(bytes, ZV_OPTIONS_SIZE, 1, f);
    // A stream error with errno still at 0 is reported as EIO, so the reason text is never empty.
    int err = ferror(f) ? (errno ? errno : EIO) : 0;
    fclose(f);
    if (err) {
        options_keep_file(strerror(err));
        return 0;
    }
    // Refusals do not set options_file_kept, so a bad file is overwritten by the next save.
    if (blocks != 1)
        return options_refuse("too short");
    zv_options o;
    zv_options_from_bytes(bytes, &o);
    if (o.magic != ZV_OPTIONS_MAGIC)
        return options_refuse("not an options file");
    if (o.version != 1)
        return options_refuse("another version");
    if (o.checksum != zv_options_checksum(bytes))
        return options_refuse("checksum does not match");
    // Volumes compare unsigned, so a negative volume is out of range too.
    if ((uint32_t)o.music_volume > 100)
        o.music_volume = 50;
    if ((uint32_t)o.sfx_volume > 100)
        o.sfx_volume = 100;
    // Any length other than 3, 5, 7 or 10 minutes falls back to 5. The on/off fields are not
    // checked, and apply treats any non-zero value as on.
    if (o.match_minutes != 3 && o.match_minutes != 5 && o.match_minutes != 7 &&
        o.match_minutes != 10)
        o.match_minutes = 5;
    // The record is replaced only after every check has passed. The stored checksum may no longer
    // match corrected values, but each save restamps first.
    options_record = o;
    return 1;
}

// The reason the last options save failed, wherever it was made (F9 on any screen, the options
// screen), "" once a save works. The options screen shows it instead of AUTO-SAVED.
static char options_unsaved[32];

int zv_options_save()
{
    // Stamping first makes the written checksum match the current settings.
    options_stamp(&options_record);
    uint8_t bytes[ZV_OPTIONS_SIZE];
    zv_options_to_bytes(&options_record, bytes);
    // A kept file never reaches dos_save_file, so a file that could not be read is not
    // overwritten.
    if (!options_file_kept && dos_save_file(ZV_OPTIONS_PATH, bytes, sizeof bytes)) {
        options_unsaved[0] = 0;
        return 1;
    }
    // The reason is cut to 31 characters plus terminator to fit options_unsaved.
    snprintf(options_unsaved, sizeof options_unsaved, "%s",
             options_file_kept ? "FILE UNREADABLE" : dos_save_error());
    // The save path names its own failures on standard error; the kept file never reached it.
    if (options_file_kept)
        console_report("%s: not saved, %s", ZV_OPTIONS_PATH, options_unsaved);
    else
        console_print("OPTIONS: not saved (%s) %s", options_unsaved, ZV_OPTIONS_PATH);
    return 0;
}

const char* zv_options_save_failure()
{
    return options_unsaved;
}

void zv_options_apply()
{
    const zv_options* o = &options_record;
    zv_shell* s = zv_shell_get();
    // Values are copied into the shell's setup, the active careers and the current match if one
    // exists. Volumes are scaled from percent to 0..1, so 50 becomes 0.5.
    s->setup_minutes = o->match_minutes;
    s->setup_extra_time = o->extra_time != 0;
    zv_audio_set_sfx_volume((float)o->sfx_volume * 0.01f);
    zv_audio_set_music_volume((float)o->music_volume * 0.01f);
    zv_music_set_enabled(o->menu_music != 0);
    zv_career* career = zv_shell_career();
    if (career->active)
        career->match_minutes = o->match_minutes;
    zv_ref_career* referee = zv_shell_referee();
    if (referee->active)
        referee->match_length = o->match_minutes;
    zv_match* m = zv_shell_match();
    if (m) {
        m->length_minutes = o->match_minutes;
        m->opt_replays = o->goal_replays != 0;
        m->opt_radar = o->radar != 0;
        m->opt_momentum = o->momentum_bar != 0;
    }
}

void zv_options_open(int from_screen)
{
    zv_shell* s = zv_shell_get();
    s->options_from = from_screen;
    // Opening always starts on the first row with no status text; options_from records where ESC
    // returns to.
    s->options_cursor = 0;
    s->options_status[0] = 0;
    s->screen = ZV_SCR_OPTIONS;
}

static void options_status(const char* text)
{
    zv_shell* s = zv_shell_get();
    snprintf(s->options_status, sizeof s->options_status, "%s", text);
}

static int32_t options_clamp_volume(int32_t v)
{
    return v < 0 ? 0 : v > 100 ? 100 : v;
}

// Rows 0-7 change one setting each, row 8 rescans the gamepad, and any other row resets
// everything. Volumes move 10 per press and are clamped, so 100 + 10 stays 100 and 0 - 10 stays 0.
static void options_change(int row, int dir)
{
    zv_options* o = &options_record;
    switch (row) {
    case 0: o->menu_music = !o->menu_music; break;
    case 1: o->music_volume = options_clamp_volume(o->music_volume + dir * 10); break;
    case 2: o->sfx_volume = options_clamp_volume(o->sfx_volume + dir * 10); break;
    case 3: o->match_minutes = zv_setup_minutes_step(o->match_minutes, dir); break;
    case 4: o->extra_time = !o->extra_time; break;
    case 5: o->goal_replays = !o->goal_replays; break;
    case 6: o->radar = !o->radar; break;
    case 7: o->momentum_bar = !o->momentum_bar; break;
    case 8:
        zv_gamepad_detect();
        options_status(zv_gamepad_get(0)->present ? "GAMEPAD 1 DETECTED & RECENTERED!"
                                                  : "NO DOS GAMEPAD ON PORT 0x201");
        break;
    default:
        // The reset replaces the whole record, stamp included, and the caller then applies and
        // saves it.
        zv_options_defaults();
        options_status("ALL OPTIONS RESET TO DEFAULTS!");
        break;
    }
}

void zv_options_input()
{
    zv_shell* s = zv_shell_get();
    if (zv_input_up()) {
        // Adding 9 instead of subtracting 1 wraps the cursor upward: row 0 moves to row 9.
        s->options_cursor = (s->options_cursor + 9) % 10;
        s->options_status[0] = 0;
        zv_sfx_tick();
    }
    if (zv_input_down()) {
        s->options_cursor = (s->options_cursor + 1) % 10;
        s->options_status[0] = 0;
        zv_sfx_tick();
    }
    int dir = 0;
    if (zv_input_left())
        dir = -1;
    else if (zv_input_right() || zv_input_confirm())
        dir = 1;
    if (dir) {
        options_change(s->options_cursor, dir);
        zv_options_apply();
        zv_options_save();
        // The effects row plays a kick so the new volume can be heard.
        if (s->options_cursor == 2)
            zv_sfx_play(ZV_SFX_KICK, 0.7f);
        else
            zv_sfx_tick();
    }
    // Leaving saves; a failure the player has not seen yet keeps him here to read it, and
    // the next press leaves anyway.
    if (kbd_key_pressed(0x2E)) {
        int seen = options_unsaved[0] != 0;
        zv_options_apply();
        if (!zv_options_save() && !seen)
            return;
        s->credits_page = 0;
        s->credits_return = ZV_SCR_OPTIONS;
        s->screen = ZV_SCR_CREDITS;
        zv_sfx_tick();
    }
    // Key 0x01 is ESC, as the help line shows. It follows the same save-then-leave rule and
    // returns to the screen recorded in options_from.
    if (kbd_key_pressed(0x01)) {
        int seen = options_unsaved[0] != 0;
        zv_options_apply();
        if (!zv_options_save() && !seen)
            return;
        s->screen = s->options_from;
        zv_sfx_tick();
    }
}

static const int OPTIONS_ALARM = 143;   // the red of warnings

static void options_text5(uint8_t* buffer, int x, int y, const char* text, int colour)
{
    if (text && *text)
        gfx_text5(buffer, x, y, text, colour);
}

static const char* const options_labels[10] = {
    "MENU JAZZ MUSIC", "MUSIC VOLUME", "SFX VOLUME", "DEFAULT MATCH LEN", "EXTRA TIME & PENS",
    "TV GOAL REPLAYS", "PITCH RADAR MAP", "TV MOMENTUM BAR", "DOS GAMEPAD 1", "RESET TO DEFAULTS"};

static void options_draw_volume(uint8_t* buffer, int i, int value, int bar, int colour)
{
    gfx_fill_rect(buffer, 174, 34 + 15 * i, 250, 39 + 15 * i, 0);
    gfx_draw_frame(buffer, 174, 34 + 15 * i, 250, 39 + 15 * i, 240);
    // The bar spans 76 pixels for 100%, so 50 fills to x = 212. The fill is skipped when value *
    // 76 < 100, i.e. for values 0 and 1, which would give no width.
    if (value * 76 >= 100)
        gfx_fill_rect(buffer, 175, 35 + 15 * i, 174 + value * 76 / 100, 38 + 15 * i, bar);
    char text[96];
    snprintf(text, sizeof text, "%3d%%", value);
    options_text5(buffer, 258, 33 + 15 * i, text, colour);
}

void zv_ui_draw_options(uint8_t* buffer, const zv_options* o, int cursor, int joy1_present,
                        const char* status, int from_match)
{
    // Nothing is drawn without a buffer or a record.
    if (!buffer || !o)
        return;
    char text[96];
    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    gfx_fill_rect(buffer, 0, 0, 319, 22, 0);
    gfx_text8(buffer, 14, 7, "ZARN VELLO - OPTIONS", 121);
    const char* unsaved = zv_options_save_failure();
    // A pending save failure replaces the AUTO-SAVED or IN-MATCH mark in the header.
    if (unsaved[0])
        gfx_text5(buffer, 232, 8, "NOT SAVED", OPTIONS_ALARM);
    else
        gfx_text5(buffer, 232, 8, from_match ? "IN-MATCH" : "AUTO-SAVED", 50);
    zv_ui_panel(buffer, 8, 26, 312, 192, 117, 88);
    for (int i = 0; i < 10; i++) {
        // Rows are 15 pixels apart from y = 33, so the last row (index 9) sits at y = 168.
        int y = 33 + 15 * i, selected = i == cursor;
        int label = selected ? 121 : 88, value = selected ? 121 : 255;
        if (selected)
            gfx_fill_rect(buffer, 12, 31 + 15 * i, 308, 43 + 15 * i, 81);
        gfx_text5(buffer, 16, y, options_labels[i], label);
        switch (i) {
        case 0:
            snprintf(text, sizeof text, "< %s >", o->menu_music ? "ON" : "OFF");
            options_text5(buffer, 174, y, text, o->menu_music ? 50 : 143);
            break;
        case 1: options_draw_volume(buffer, i, o->music_volume, 88, value); break;
        case 2: options_draw_volume(buffer, i, o->sfx_volume, 50, value); break;
        case 3:
            // The second figure is half the match length, e.g. 5 shows 2.5M/H.
            snprintf(text, sizeof text, "< %dM (%.1fM/H) >", o->match_minutes,
                     o->match_minutes / 2.0);
            options_text5(buffer, 174, y, text, value);
            break;
        case 4: case 5: case 6: case 7: {
            int on = i == 4 ? o->extra_time : i == 5 ? o->goal_replays : i == 6 ? o->radar
                                                                             : o->momentum_bar;
            snprintf(text, sizeof text, "< %s >", on ? (i == 5 ? "ON (0.5X)" : "ON") : "OFF");
            options_text5(buffer, 174, y, text, on ? 50 : 247);
            break;
        }
        case 8:
            options_text5(buffer, 174, y, joy1_present ? "OK (FIRE:RECENTER)" : "NONE (FIRE:SCAN)",
                          joy1_present ? 50 : 148);
            break;
        default:
            options_text5(buffer, 174, y, "[ FIRE / ENTER ]", cursor == 9 ? 143 : 247);
            break;
        }
    }
    zv_ui_panel_dark(buffer, 8, 195, 312, 214, 88, 233);
    // The footer shows, in order of priority: a save failure, then the screen's status text, then
    // the current music track cut to 18 characters.
    if (unsaved[0]) {
        snprintf(text, sizeof text, "SAVE FAILED: %s", unsaved);
        options_text5(buffer, 14, 202, text, OPTIONS_ALARM);
    } else if (status && *status) {
        options_text5(buffer, 14, 202, status, 50);
    } else {
        snprintf(text, sizeof text, "NOW PLAYING: %.18s (F10:NEXT)", zv_music_now_playing());
        options_text5(buffer, 14, 202, text, 125);
    }
    gfx_fill_rect(buffer, 0, 218, 319, 239, 0);
    gfx_text5(buffer, 8, 222, "UP/DN:SELECT  L/R/FIRE:CHANGE  F10:TRACK", 247);
    gfx_text5(buffer, 8, 231,
              from_match ? "C:DB CREDITS   ESC:SAVE & RETURN TO MATCH"
                         : "C:DB CREDITS   ESC:SAVE & RETURN TO TITLE",
              121);
}
