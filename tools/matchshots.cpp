// matchshots.cpp -- writes PNG captures of the live match view into docs/: the kick-off, open
// play near each goal, a night match in rain, snow and a hot afternoon. Boots the game
// headless like the program does, stages computer-against-computer matches and plays them on
// until each scene's moment. Run from the repository root: matchshots [folder]
#include <cstdio>
#include <string>

#include "engine/core/engine.h"
#include "engine/video/camera.h"
#include "engine/video/vga.h"
#include "game/present/frame.h"
#include "game/shell/entry.h"
#include "game/shell/shell.h"
#include "game/sim/match.h"
#include "game/sim/setup.h"
#include "game/sim/update.h"
#include "game/sim/walkout.h"
#include "game/world/world.h"
#include "platform/host/host.h"

static const float SHOT_STEP = 1.0f / 30.0f;

struct shot_scene {
    const char* file;
    int weather;
    int hour;
    int big_home;     // the home side is the strongest club (a big stadium)
    int until;        // 0 kick-off, 1 play near the top goal, 2 near the bottom goal, 3 a
                      // while into play, 4 the walk-out
};

static const shot_scene shot_scenes[] = {
    {"match_walkout.png", 0, 17, 1, 4},
    {"match_kickoff.png", 0, 15, 1, 0},
    {"match_near_top_goal.png", 0, 15, 1, 1},
    {"match_near_bottom_goal.png", 0, 15, 0, 2},
    {"match_night_rain.png", 1, 21, 1, 1},
    {"match_snow.png", 2, 15, 0, 2},
    {"match_hot_afternoon.png", 3, 14, 0, 3},
};

// The strongest club of the first league pyramid (the big stadium), or the club after it.
static int shot_big_club(const zv_world* w, int after)
{
    int best = 0;
    for (int i = 0; i < w->n_clubs && i < 400; i++)
        if (w->clubs[i].rating > w->clubs[best].rating)
            best = i;
    return after ? (best + 1) % w->n_clubs : best;
}

static int shot_reached(const zv_match* m, int until, int frames)
{
    if (until == 4)
        return frames >= 75;
    if (until == 0)
        return frames >= 50 || m->state != ZV_STATE_KICKOFF;
    if (m->state != ZV_STATE_PLAY)
        return 0;
    if (until == 1)
        return m->camera_y < 30.0f;
    if (until == 2)
        return m->camera_y > 870.0f;
    return frames > 600;
}

int main(int argc, char** argv)
{
    std::string folder = argc > 1 ? argv[1] : "docs";
    const char* boot_argv[] = {"matchshots"};
    engine_camera camera;
    if (zv_shell_boot(1, boot_argv, &camera) >= 0)
        return 1;
    zv_world* world = zv_shell_world();
    zv_match* m = zv_shell_match();
    float ui_time = 0.0f;
    int failed = 0;
    for (const shot_scene& sc : shot_scenes) {
        int home = sc.big_home ? shot_big_club(world, 0) : 5 % world->n_clubs;
        int away = sc.big_home ? shot_big_club(world, 1) : 17 % world->n_clubs;
        zv_sim_init(m, world, home, away, zv_club_formation(&world->clubs[home]),
                    zv_club_formation(&world->clubs[away]), 2, 2, 5, 0);
        zv_sim_set_conditions(m, sc.weather, sc.hour, 0);
        m->attendance_pct = 95;
        if (sc.until != 4)
            zv_sim_kickoff(m);
        int frames = 0;
        while (!shot_reached(m, sc.until, frames) && frames < 30 * 60 * 6) {
            zv_sim_update(m, nullptr, nullptr, SHOT_STEP);
            ui_time += SHOT_STEP;
            frames++;
        }
        engine_update(&camera);
        zv_rndr_match(vga_back_buffer(), m, 0, ui_time);
        vga_flip(vga_back_buffer());
        std::string path = folder + "/" + sc.file;
        if (!headless_write_frame(path.c_str())) {
            fprintf(stderr, "matchshots: cannot write %s\n", path.c_str());
            failed = 1;
        } else {
            printf("%s: %s vs %s, state %d, ball (%.0f, %.0f), after %d frames\n", path.c_str(),
                   m->teams[0].name, m->teams[1].name, m->state, m->ball_x, m->ball_y, frames);
        }
    }
    zv_shell_shutdown();
    return failed;
}
