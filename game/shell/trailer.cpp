// trailer.cpp -- trailer mode: its command words and cue line. The three scripted shorts are
// not in this build: once switched on the mode stages nothing, and the game runs as usual.
#include "game/shell/trailer.h"

#include <cstdio>
#include <cstring>

#include "engine/video/font.h"
#include "game/present/toolkit.h"

static int trailer_fold(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

int zv_trailer_strcasecmp(const char* a, const char* b)
{
    const unsigned char* p = (const unsigned char*)a;
    const unsigned char* q = (const unsigned char*)b;
    for (;; p++, q++) {
        int x = trailer_fold(*p), y = trailer_fold(*q);
        if (x != y || !x)
            return x - y;
    }
}

// The word without its one "-" or "/" prefix.
static const char* trailer_bare(const char* word)
{
    if (!word)
        return "";
    return *word == '-' || *word == '/' ? word + 1 : word;
}

static int trailer_is(const char* bare, const char* a, const char* b = nullptr)
{
    return zv_trailer_strcasecmp(bare, a) == 0 || (b && zv_trailer_strcasecmp(bare, b) == 0);
}

int zv_trailer_parse_args(zv_trailer* t, int argc, const char* const* argv)
{
    if (!t)
        return 0;
    *t = zv_trailer{};
    if (!argv)
        return 0;
    for (int i = 1; i < argc; i++) {
        const char* w = trailer_bare(argv[i]);
        if (!*w)
            continue;
        if (trailer_is(w, "trailer", "short") || trailer_is(w, "t")) {
            t->on = 1;
            t->short_id = 1;
            if (i + 1 >= argc)
                continue;
            const char* n = trailer_bare(argv[i + 1]);
            if (trailer_is(n, "1", "var")) {
                t->short_id = 1;
                i++;
            } else if (trailer_is(n, "2", "scale")) {
                t->short_id = 2;
                i++;
            } else if (trailer_is(n, "3", "tech")) {
                t->short_id = 3;
                i++;
            } else if (trailer_is(n, "all")) {
                t->full_reel = 1;
                t->loop = 1;
                i++;
            } else if (trailer_is(n, "help")) {
                puts("ZARN VELLO Trailer Mode:");
                puts("  -trailer 1|2|3|all  Launch Short 1 (VAR), 2 (Scale+50Yr), 3 (Tech), or Full Reel");
                puts("  -manual             Stage scene & give full manual control (F7 trigger, F8 restart)");
                puts("  -dive / -penalty    Select Short 1 ground truth (default: -dive)");
                puts("  -cue                Show rehearsal timestamp HUD (toggle anytime with F11)");
                puts("  -loop               Auto-repeat scenario after end-card");
                i++;
            }
        } else if (trailer_is(w, "manual", "interactive")) {
            t->manual = 1;
        } else if (trailer_is(w, "penalty", "pen")) {
            t->penalty_truth = 1;
        } else if (trailer_is(w, "dive")) {
            t->penalty_truth = 0;
        } else if (trailer_is(w, "cue", "hud")) {
            t->cue_line = 1;
        } else if (trailer_is(w, "loop")) {
            t->loop = 1;
        }
    }
    return t->on;
}

void zv_trailer_start(zv_trailer* t, zv_game_ctx* ctx)
{
    if (t && ctx && t->on)
        zv_trailer_stage_scene(t, ctx);
}

void zv_trailer_stage_scene(zv_trailer* t, zv_game_ctx* ctx)
{
    if (!t || !ctx)
        return;
    t->total_time = 0;
    t->step = 0;
    t->step_timer = 0;
    t->beat_timer = 0;
    t->armed = 0;
    t->triggered = 0;
    t->tech_screen = 0;
}

int zv_trailer_update(zv_trailer* t, zv_game_ctx* ctx, float dt)
{
    if (!t || !ctx || !t->on)
        return 0;
    t->total_time += dt;
    t->step_timer += dt;
    return 0;
}

void zv_trailer_draw_cue(uint8_t* buffer, const zv_trailer* t)
{
    if (!buffer || !t || !t->on || !t->cue_line)
        return;
    gfx_fill_rect(buffer, 0, 0, GFX_WIDTH - 1, 11, 0);
    gfx_fill_rect(buffer, 0, 12, GFX_WIDTH - 1, 12, 121);
    char line[72];
    snprintf(line, sizeof line, "T%04.1fS %s | %.26s | F8 F12", (double)t->total_time,
             t->manual ? "MAN" : "AUT", t->cue);
    text_draw(buffer, GFX_WIDTH, GFX_HEIGHT, 4, 3, GFX_WIDTH - 1, line, 1, 121, -1);
}
