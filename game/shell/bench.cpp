// bench.cpp -- the renderer benchmark. The match view it measures is not in this build, so
// the run reports that and goes straight to the benchmark's own shutdown.
#include "game/shell/bench.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "game/audio/sfx.h"
#include "game/present/lighting.h"
#include "game/present/ui_images.h"
#include "game/shell/cmdline.h"
#include "game/shell/shell.h"
#include "game/world/world.h"

int zv_bench_run(const zv_cmdline* cmd, engine_camera* camera)
{
    (void)camera;
    printf("[BENCH] %d frames requested: the match renderer is not in this build\n",
           cmd ? cmd->bench_frames : 0);
    fflush(stdout);
    zv_light_shutdown();
    zv_audio_unload();
    zv_sprites_free_all();
    zv_world_free(zv_shell_world());
    engine_shutdown();
    return 0;
}
