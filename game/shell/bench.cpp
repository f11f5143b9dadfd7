// bench.cpp -- the renderer benchmark: stages a computer-against-computer match, plays it for
// a fixed number of frames at a fixed step with the frame cap off, times each frame and its
// parts on the 1,193,180 Hz clock, and writes the report to standard output and a file.
#include "game/shell/bench.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/video/vga.h"
#include "game/audio/sfx.h"
#include "game/present/frame.h"
#include "game/present/lighting.h"
#include "game/present/ui_images.h"
#include "game/shell/cmdline.h"
#include "game/shell/pickers.h"
#include "game/shell/shell.h"
#include "game/sim/match.h"
#include "game/sim/setup.h"
#include "game/sim/update.h"
#include "game/sim/walkout.h"
#include "game/world/world.h"
#include "platform/dos/dosfile.h"
#include "platform/pc/clock.h"

// Plays a staged match for warmup plus measured frames, timing engine, simulation, drawing and
// flip with clock_ticks and adding the times into the static bench_sums. zv_bench_compute then
// sorts the samples and derives averages, extremes, the 1% low and per-stage figures, and
// zv_bench_format lays them into the fixed bench_text buffer line by line through bench_line. The
// report goes to standard output with "\n" line ends and to a file with "\r\n", after which the
// run tears down lighting, audio, sprites, world and engine itself. BENCH_MS_PER_TICK turns clock
// ticks into milliseconds.
static const double BENCH_MS_PER_TICK = 0.0008380965151946898;
// Simulation and UI time advance by this fixed step however long a frame takes, so the same frame
// count always plays the same match time.
static const float BENCH_STEP = 1.0f / 30.0f;

// Indexed with tier & 3, so every tier value maps onto one of the four.
static const char* const bench_tier_names[4] = {
    "Tier 0 (Humble Ground)", "Tier 1 (Open Terraces)", "Tier 2 (Grand Bowl)",
    "Tier 3 (Mega Arena)"};
// Indexed only after zv_bench_format clamps mow to 0..5.
static const char* const bench_mow_names[6] = {"Horizontal (44)", "Vertical (48)",
                                               "Checker (44x44)", "Narrow Horiz (26)",
                                               "Diagonal (48)",   "Wide+Worn (62)"};

void zv_bench_sums_clear(zv_bench_sums* sums)
{
    memset(sums, 0, sizeof *sums);
    // ms_min starts high so the first measured frame replaces it; ms_max stays at the 0 the memset
    // left.
    sums->ms_min = 1000000000.0;
}

void zv_bench_compute(zv_bench_sums* s, const zv_render_profile* prof, zv_bench_stats* out)
{
    memset(out, 0, sizeof *out);
    // The count is clamped to 0..ZV_BENCH_MAX_SAMPLES; the insertion sort below reorders the
    // caller's samples in place, ascending.
    int n = s->count < 0 ? 0 : s->count > ZV_BENCH_MAX_SAMPLES ? ZV_BENCH_MAX_SAMPLES : s->count;
    for (int i = 1; i < n; i++) {
        float v = s->samples[i];
        int j = i - 1;
        while (j >= 0 && s->samples[j] > v) {
            s->samples[j + 1] = s->samples[j];
            j--;
        }
        s->samples[j + 1] = v;
    }
    // A divisor of at least 1 turns zero frames into zero averages, never a division by zero.
    double div = n > 0 ? n : 1;
    out->frames = n;
    out->avg_ms = s->ms_sum / div;
    out->avg_fps = out->avg_ms > 0.001 ? 1000.0 / out->avg_ms : 0.0;
    out->min_ms = s->ms_min;
    out->max_ms = s->ms_max;
    // The slowest frame gives the lowest FPS and the fastest the highest.
    out->min_fps = s->ms_max > 0.001 ? 1000.0 / s->ms_max : 0.0;
    out->max_fps = s->ms_min > 0.001 ? 1000.0 / s->ms_min : 0.0;
    // The 1% low is the sorted time at the 99th percentile: with 500 frames, index 495, the sixth
    // slowest. One frame uses that frame, none uses the average.
    double low = n > 1 ? s->samples[n * 99 / 100] : n == 1 ? s->samples[0] : out->avg_ms;
    out->low_fps = low > 0.001 ? 1000.0 / low : 0.0;
    out->frame_ms = (double)s->ticks_frame * BENCH_MS_PER_TICK / div;
    out->draw_ms = (double)s->ticks_draw * BENCH_MS_PER_TICK / div;
    out->flip_ms = (double)s->ticks_flip * BENCH_MS_PER_TICK / div;
    out->sim_ms = (double)s->ticks_sim * BENCH_MS_PER_TICK / div;
    out->engine_ms = (double)s->ticks_engine * BENCH_MS_PER_TICK / div;
    const uint64_t stages[6] = {prof->ticks_pitch,    prof->ticks_goals,   prof->ticks_actors,
                                prof->ticks_lighting, prof->ticks_weather, prof->ticks_hud};
    for (int i = 0; i < 6; i++)
        out->stage_ms[i] = (double)stages[i] * BENCH_MS_PER_TICK / div;
    // pct is 100 divided by the average frame time, so any part's milliseconds times pct is its
    // share: a 20 ms frame gives 5, and a 4 ms draw shows as 20%.
    out->pct = out->frame_ms > 0.0001 ? 100.0 / out->frame_ms : 0.0;
    out->render_fps = out->draw_ms > 0.001 ? 1000.0 / out->draw_ms : 0.0;
    // Divided by the frame count like the tick totals above.
    out->avg_actors = (double)prof->visible_actors / div;
    // Sums only measured frames, so warmup time is left out.
    out->seconds = s->ms_sum * 0.001;
}

// Appends one line and its line end; a line that does not fit marks the whole report failed.
static void bench_line(char* out, size_t cap, int* len, const char* eol, const char* fmt, ...)
{
    // Once len is -1 every later call returns at once, so one line that does not fit fails the
    // whole report.
    if (*len < 0)
        return;
    va_list args;
    va_start(args, fmt);
    int n = vsnprintf(out + *len, cap - (size_t)*len, fmt, args);
    va_end(args);
    // vsnprintf returns the length it wanted, so truncation is caught; >= keeps room for the
    // terminating NUL: len 95 plus a 5-character line against cap 100 fails.
    if (n < 0 || (size_t)(*len + n) >= cap) {
        *len = -1;
        return;
    }
    *len += n;
    n = snprintf(out + *len, cap - (size_t)*len, "%s", eol);
    if (n < 0 || (size_t)(*len + n) >= cap) {
        *len = -1;
        return;
    }
    *len += n;
}

// Returns -1 for missing arguments or overflow, otherwise the length without the NUL.
int zv_bench_format(char* out, size_t cap, const zv_bench_stats* st, const zv_bench_fixture* fx,
                    int crlf)
{
    if (!out || cap == 0 || !st || !fx)
        return -1;
    // The buffer holds an empty string even if the first line already fails.
    out[0] = 0;
    char eq[71], dash[71];
    memset(eq, '=', 70);
    memset(dash, '-', 70);
    eq[70] = dash[70] = 0;
    const char* eol = crlf ? "\r\n" : "\n";
    // Each part's milliseconds are multiplied by p for its percentage.
    const double p = st->pct;
    int mow = fx->mow >= 0 && fx->mow <= 5 ? fx->mow : 0;
    int len = 0;
    bench_line(out, cap, &len, eol, "%s", eq);
    bench_line(out, cap, &len, eol, "             ZARN VELLO IN-MATCH 2D RENDERER BENCHMARK");
    bench_line(out, cap, &len, eol, "%s", eq);
    bench_line(out, cap, &len, eol,
               "Platform:         MS-DOS on a 486 | 32-bit DPMI | GCC C++20 | Mode X 320x240");
    bench_line(out, cap, &len, eol, "Fixture:          %s (%d) vs %s (%d)", fx->home_name,
               fx->home_rating, fx->away_name, fx->away_rating);
    bench_line(out, cap, &len, eol, "Stadium / Mow:    %s | %s", bench_tier_names[fx->tier & 3],
               bench_mow_names[mow]);
    bench_line(out, cap, &len, eol, "Environment:      %s | %02d:00 | Attendance: %d%%",
               fx->weather_name, fx->hour, fx->attendance);
    bench_line(out, cap, &len, eol, "%s", dash);
    bench_line(out, cap, &len, eol, "Benchmark Frames: %d frames (warmup: %d)", st->frames,
               ZV_BENCH_WARMUP);
    bench_line(out, cap, &len, eol, "Benchmark Time:   %.2f seconds", st->seconds);
    bench_line(out, cap, &len, eol, "Average FPS:      %.2f FPS", st->avg_fps);
    bench_line(out, cap, &len, eol, "1%% Low FPS:       %.2f FPS", st->low_fps);
    bench_line(out, cap, &len, eol, "Min / Max FPS:    %.2f FPS / %.2f FPS", st->min_fps,
               st->max_fps);
    bench_line(out, cap, &len, eol, "Avg Frame Time:   %.2f ms (Min: %.2f ms, Max: %.2f ms)",
               st->avg_ms, st->min_ms, st->max_ms);
    bench_line(out, cap, &len, eol, "Avg Visible Act:  %.1f / 26 actors", st->avg_actors);
    bench_line(out, cap, &len, eol, "%s", dash);
    bench_line(out, cap, &len, eol, "IN-MATCH BREAKDOWN (Per-frame average & %% of total frame):");
    bench_line(out, cap, &len, eol, "%s", dash);
    bench_line(out, cap, &len, eol,
               "1. zv_rndr_match (2D Total):  %6.2f ms (%5.1f%%)  [%.1f FPS render-only]",
               st->draw_ms, st->draw_ms * p, st->render_fps);
    bench_line(out, cap, &len, eol, "   - Pitch+Stands+Ads+Mark:   %6.2f ms (%5.1f%%)",
               st->stage_ms[0], st->stage_ms[0] * p);
    bench_line(out, cap, &len, eol, "   - Goals (Top + Bottom):    %6.2f ms (%5.1f%%)",
               st->stage_ms[1], st->stage_ms[1] * p);
    bench_line(out, cap, &len, eol, "   - Actors (Sort+Figures):   %6.2f ms (%5.1f%%)",
               st->stage_ms[2], st->stage_ms[2] * p);
    bench_line(out, cap, &len, eol, "   - Match Lighting (%-8s): %6.2f ms (%5.1f%%)",
               fx->light_mode, st->stage_ms[3], st->stage_ms[3] * p);
    bench_line(out, cap, &len, eol, "   - Weather FX:              %6.2f ms (%5.1f%%)",
               st->stage_ms[4], st->stage_ms[4] * p);
    bench_line(out, cap, &len, eol, "   - HUD + TV Bug + Radar:    %6.2f ms (%5.1f%%)",
               st->stage_ms[5], st->stage_ms[5] * p);
    bench_line(out, cap, &len, eol, "2. vga_flip (Mode X Blit):    %6.2f ms (%5.1f%%)",
               st->flip_ms, st->flip_ms * p);
    bench_line(out, cap, &len, eol, "3. zv_sim_update (Match AI):  %6.2f ms (%5.1f%%)",
               st->sim_ms, st->sim_ms * p);
    bench_line(out, cap, &len, eol, "4. engine_update (Core/IO):   %6.2f ms (%5.1f%%)",
               st->engine_ms, st->engine_ms * p);
    bench_line(out, cap, &len, eol, "%s", dash);
    bench_line(out, cap, &len, eol, "TOTAL FRAME TIME:             %6.2f ms (100.0%%)",
               st->frame_ms);
    bench_line(out, cap, &len, eol, "%s", eq);
    return len;
}

// The label, printed padded to eight characters, reflects whether lighting is on, whether its JIT
// path is active and whether the pair table is loaded.
static const char* bench_light_mode()
{
    if (!zv_light_enabled())
        return "OFF";
    if (zv_light_jit_active())
        return zv_light_has_pair_lut() ? "JIT-2M" : "JIT-4K";
    return zv_light_has_pair_lut() ? "C-2M" : "C-4K";
}

// The command-line index is used only when it falls within the world's clubs; -1 or any other
// value takes the picker's club.
static int bench_club(const zv_world* w, int given, int picked)
{
    return given >= 0 && given < w->n_clubs ? given : picked;
}

// Static keeps the 2048-float sample array off the stack.
static zv_bench_sums bench_sums;
// Reused for the standard-output copy and then the file copy.
static char bench_text[4096];

// 1 when the whole report (len bytes, none when len is not above 0) reached standard output.
// A console line before it that failed says nothing about the report, so only the report's own
// writes count.
static int bench_print(const char* text, int len)
{
    // Pending output is flushed and its error state cleared first, so the final ferror test
    // reflects the report's writes alone.
    fflush(stdout);
    clearerr(stdout);
    int put = len > 0 && fputs(text, stdout) >= 0;
    return fflush(stdout) == 0 && put && !ferror(stdout);
}

// Returns 0 even when a report write fails; such failures appear on standard error only.
int zv_bench_run(const zv_cmdline* cmd, engine_camera* camera)
{
    zv_world* world = zv_shell_world();
    zv_match* m = zv_shell_match();
    int home = bench_club(world, cmd->bench_home, zv_picker_home()->club);
    int away = bench_club(world, cmd->bench_away, zv_picker_away()->club);
    // Identical clubs are split by taking the next one, wrapping: a home side that is the last
    // club meets club 0.
    if (home == away && world->n_clubs > 1)
        away = (home + 1) % world->n_clubs;
    zv_sim_init(m, world, home, away, zv_club_formation(&world->clubs[home]),
                zv_club_formation(&world->clubs[away]), 2, 2, 5, 0);
    zv_sim_set_conditions(m, cmd->bench_weather, cmd->bench_hour, 0);
    m->opt_replays = 0;
    m->opt_radar = 1;
    m->opt_momentum = 1;
    m->attendance_pct = 95;
    zv_sim_kickoff(m);
    zv_render_profile* prof = zv_rndr_profile();
    memset(prof, 0, sizeof *prof);
    float ui_time = 0.0f;
    zv_bench_sums* sums = &bench_sums;
    zv_bench_sums_clear(sums);

    int frames = cmd->bench_frames;
    // The first ZV_BENCH_WARMUP frames run in full but are not counted; the profile is enabled
    // only on measured frames so its stage counters skip warmup too.
    for (int f = 0; f < frames + ZV_BENCH_WARMUP; f++) {
        int measured = f >= ZV_BENCH_WARMUP;
        prof->enabled = measured;
        int64_t t0 = clock_ticks();
        engine_update(camera);
        int64_t t1 = clock_ticks();
        // Whenever the match ends or a celebration starts it is forced back into play, so every
        // frame measures open play.
        if (m->state == ZV_STATE_OVER || m->state == ZV_STATE_CELEBRATION) {
            m->state = ZV_STATE_PLAY;
            m->clock = 10.0f;
        }
        zv_sim_update(m, nullptr, nullptr, BENCH_STEP);
        ui_time += BENCH_STEP;
        int64_t t2 = clock_ticks();
        zv_rndr_match(vga_back_buffer(), m, 0, ui_time);
        int64_t t3 = clock_ticks();
        vga_flip(vga_back_buffer());
        int64_t t4 = clock_ticks();
        if (!measured)
            continue;
        // Frame time spans t0 to t4: engine, simulation, draw and flip.
        double ms = (double)(t4 - t0) * BENCH_MS_PER_TICK;
        // The sample array stops filling at ZV_BENCH_MAX_SAMPLES, while ms_sum, the extremes and
        // the tick totals keep every measured frame.
        if (sums->count < ZV_BENCH_MAX_SAMPLES)
            sums->samples[sums->count++] = (float)ms;
        sums->ms_sum += ms;
        if (ms < sums->ms_min)
            sums->ms_min = ms;
        if (ms > sums->ms_max)
            sums->ms_max = ms;
        // Each part's ticks are kept apart for the breakdown; ticks_frame is their sum.
        sums->ticks_engine += (uint64_t)(t1 - t0);
        sums->ticks_sim += (uint64_t)(t2 - t1);
        sums->ticks_draw += (uint64_t)(t3 - t2);
        sums->ticks_flip += (uint64_t)(t4 - t3);
        sums->ticks_frame += (uint64_t)(t4 - t0);
    }
    prof->enabled = 0;

    zv_bench_stats stats;
    zv_bench_compute(sums, prof, &stats);
    zv_bench_fixture fx;
    fx.home_name = m->teams[0].name;
    fx.home_rating = m->teams[0].rating;
    fx.away_name = m->teams[1].name;
    fx.away_rating = m->teams[1].rating;
    // Tier and mow pattern are read from the render profile the drawing filled in.
    fx.tier = prof->stadium_tier;
    fx.mow = prof->mow_pattern;
    fx.weather_name = zv_weather_name(m->weather);
    fx.hour = m->kickoff_hour;
    fx.attendance = m->attendance_pct;
    fx.light_mode = bench_light_mode();
    // The "\n" copy is printed first; the file copy is formatted again below with "\r\n".
    int printed = bench_print(bench_text,
                              zv_bench_format(bench_text, sizeof bench_text, &stats, &fx, 0));
    if (!printed)
        fprintf(stderr, "zarnvello: could not write the benchmark report to standard output\n");
    // Written like every save: whole, through a temporary file, or not at all. A name that
    // must not be written leaves the copy above the only one, if that copy was written.
    const char* refused = zv_cmdline_out_problem(cmd);
    int len = zv_bench_format(bench_text, sizeof bench_text, &stats, &fx, 1);
    // A refused name skips the file and says whether the standard-output copy exists.
    if (refused)
        fprintf(stderr, "zarnvello: did not write the benchmark report file %s%s: %s; %s %s\n",
                cmd->bench_out, cmd->bench_out_too_long ? "..." : "", refused,
                printed ? "the report is on standard output only."
                        : "the report could not be written at all.",
                ZV_CMDLINE_OUT_HELP);
    else if (len <= 0 || !dos_save_file(cmd->bench_out, bench_text, (size_t)len))
        fprintf(stderr, "zarnvello: could not write the benchmark report file %s (%s)\n",
                cmd->bench_out, len <= 0 ? "REPORT TOO LONG" : dos_save_error());
    // The benchmark replaces the frame loop, so it shuts everything down itself before returning
    // the exit code.
    zv_light_shutdown();
    zv_audio_unload();
    zv_sprites_free_all();
    zv_world_free(world);
    engine_shutdown();
    return 0;
}
