// frame.h -- one complete frame of the live match view: stadium, pitch, goals, the people and
// ball in depth order, lighting, weather and the broadcast graphics of the match state, and
// the profiling record the renderer benchmark reads.
#pragma once
#include <cstdint>

struct zv_match;

// One entry of the draw list.
struct zv_actor {
    int32_t kind;     // 0 player, 1 referee, 2 assistant referee, 3 ball
    int32_t first;    // a player's team; an assistant's number; else 0
    int32_t second;   // a player's slot; else 0
    float depth;
};
static_assert(sizeof(zv_actor) == 16, "a draw-list entry is 16 bytes");

constexpr int ZV_MAX_ACTORS = 26;

struct zv_render_profile {
    int32_t enabled;            // non-zero: profile every frame
    uint64_t ticks_pitch;       // pitch, stands, ad boards and markings
    uint64_t ticks_goals;       // far and near goal
    uint64_t ticks_actors;      // list, sort and figures
    uint64_t ticks_lighting;    // lighting pass and floodlight glare
    uint64_t ticks_weather;
    uint64_t ticks_hud;         // broadcast graphics to the end of the frame
    int32_t stadium_tier;       // of the last profiled frame
    int32_t mow_pattern;
    int32_t visible_actors;     // summed over profiled frames
};

// The one profiling record, cleared and switched by the benchmark.
zv_render_profile* zv_rndr_profile();

// Draws the frame into the 320 x 240 back buffer; reads the match and never changes it.
void zv_rndr_match(uint8_t* buffer, const zv_match* match, int paused, float ui_time);

// The depth-sorted draw list of the match; returns its length (1..26).
int zv_rndr_actor_list(const zv_match* match, zv_actor* list);
