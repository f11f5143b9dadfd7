// options.h -- the player's settings: the 44-byte options record that is also the whole
// options file, its defaults, checksum, load, save and application, and the options screen.
#pragma once
#include <cstdint>

constexpr uint32_t ZV_OPTIONS_MAGIC = 0x5A564F31;   // "ZVO1": the file begins 1, O, V, Z
constexpr int ZV_OPTIONS_SIZE = 44;
constexpr const char* ZV_OPTIONS_PATH = "ASSTS\\ZVDB\\ZV_OPTS.CFG";

struct zv_options {
    uint32_t magic;
    int32_t version;          // 1
    uint32_t checksum;        // FNV-1a of bytes 12..43
    int32_t menu_music;       // nonzero on
    int32_t music_volume;     // percent 0..100
    int32_t sfx_volume;       // percent 0..100
    int32_t match_minutes;    // 3, 5, 7 or 10
    int32_t extra_time;       // extra time and penalties
    int32_t goal_replays;
    int32_t radar;
    int32_t momentum_bar;
};
static_assert(sizeof(zv_options) == ZV_OPTIONS_SIZE);

zv_options* zv_options_get();
void zv_options_defaults();
// The record as the file's 44 bytes, little-endian, and back.
void zv_options_to_bytes(const zv_options* o, uint8_t* bytes);
void zv_options_from_bytes(const uint8_t* bytes, zv_options* o);
uint32_t zv_options_checksum(const uint8_t* bytes);   // over bytes 12..43 of the 44
// Reads the options file; 1 when it was valid (volumes and minutes then corrected), 0 with
// the record unchanged. A file that is there but cannot be read is named on standard error,
// and every save of this run then fails ("FILE UNREADABLE") rather than replace it.
int zv_options_load();
// Stamps magic, version and checksum and writes the file through a temporary file; 1 on
// success, 0 (logged and remembered, the old file intact) on failure.
int zv_options_save();
// Why the last options save failed, from any place ("READ-ONLY FOLDER", "DISK FULL", ...), or
// "" once a save works; the options screen shows it in place of AUTO-SAVED from the moment it
// opens.
const char* zv_options_save_failure();
// Pushes the settings to the audio, the set-up defaults and the live match record.
void zv_options_apply();

// Opens the options screen from the main menu (0) or the paused match (2).
void zv_options_open(int from_screen);
void zv_options_input();
void zv_ui_draw_options(uint8_t* buffer, const zv_options* o, int cursor, int joy1_present,
                        const char* status, int from_match);
