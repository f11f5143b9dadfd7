// entry.cpp -- the program's entry: trailer words and options, the console banner and the
// "[BOOT]" lines, the palette probe (changing to ".." when the assets are one folder up),
// engine start-up, the boot-screen steps that load the game, and the hand-over.
#include "game/shell/entry.h"

#include <cstdio>
#include <cstring>

#include "engine/core/boot.h"
#include "engine/core/engine.h"
#include "engine/core/console.h"
#include "engine/video/camera.h"
#include "engine/video/palette.h"
#include "engine/video/vga.h"
#include "game/audio/sfx.h"
#include "game/present/lighting.h"
#include "game/present/ui_images.h"
#include "game/shell/bench.h"
#include "game/shell/cmdline.h"
#include "game/shell/gamepad.h"
#include "game/shell/options.h"
#include "game/shell/pickers.h"
#include "game/shell/shell.h"
#include "game/shell/trailer.h"
#include "game/world/world.h"
#include "platform/dos/dosfile.h"
#include "platform/host/host.h"

static const char* const ENTRY_PALETTE = "ASSTS\\PAL\\DERIDO.PAL";
static const char* const ENTRY_PALETTE_UP = "..\\ASSTS\\PAL\\DERIDO.PAL";

static zv_cmdline entry_cmdline;
static sb_config entry_sound = {0x220, 5, 1, 22050};

// The world database from the game folder's ASSTS, else from the one above, else the built-in
// world. Careers saved with one world are refused with another, so each file that is there but
// refused is named on standard error with the reason, and the log says what stands in; folders
// without one are no fault.
static void entry_load_world(zv_world* world)
{
    static const char* const paths[2] = {"ASSTS\\ZVDB\\WORLD.VDB", "..\\ASSTS\\ZVDB\\WORLD.VDB"};
    const char* used = nullptr;
    const char* refused[2];
    char why[2][128];
    int n = 0;
    for (const char* path : paths) {
        if (zv_world_load(world, path)) {
            used = path;
            break;
        }
        if (!zv_world_load_missing()) {
            refused[n] = path;
            snprintf(why[n], sizeof why[n], "%s", zv_world_load_error());
            n++;
        }
    }
    if (!used)
        zv_world_load_fallback(world);
    for (int i = 0; i < n; i++) {
        if (i + 1 < n)
            fprintf(stderr, "zarnvello: %s not used (%s)\n", refused[i], why[i]);
        else if (used)
            fprintf(stderr, "zarnvello: %s not used (%s): the world of %s is used instead\n",
                    refused[i], why[i], used);
        else
            fprintf(stderr, "zarnvello: %s not used (%s): the built-in world is used instead, and "
                            "careers saved with the file's world will not load\n",
                    refused[i], why[i]);
    }
    if (n && used)
        console_print("WORLD.VDB refused: %s used", used);
    else if (n)
        console_print("WORLD.VDB refused: built-in world used");
}

static const char* entry_lighting_detail()
{
    int jit = zv_light_jit_active(), pair = zv_light_has_pair_lut();
    if (jit)
        return pair ? "x86-32 JIT (2MB Pair-LUT)" : "x86-32 JIT (4KB L1 LUT)";
    return pair ? "C LUT Shader (2MB Pair-LUT)" : "C LUT Shader (4KB L1 LUT)";
}

int zv_shell_boot(int argc, const char* const* argv, engine_camera* camera)
{
    zv_shell_reset();
    // A trailer run shows fabricated careers: nothing it does may reach a save file.
    dos_set_saves_locked(zv_trailer_parse_args(zv_shell_trailer(), argc, argv));
    zv_cmdline_parse(argc, argv, &entry_cmdline);
    const zv_cmdline* cmd = &entry_cmdline;

    const char* rule = "============================================================";
    puts(rule);
    puts("  ZARN VELLO - Tessaron 2.5D Football Simulation");
    puts(rule);
    puts("[BOOT] 1/3 Checking working directory & runtime assets...");
    fflush(stdout);
    // Started from a child of the game folder: every later relative path, options and saves
    // included, then resolves from the parent. Either way the folder settled in is the game
    // folder; its "..\ASSTS" stays reachable, and nothing above that.
    char here[DOS_HOST_PATH_MAX], up[DOS_HOST_PATH_MAX];
    if (!dos_resolve(".", here, sizeof here))
        snprintf(here, sizeof here, "%s", ".");
    if (!dos_resolve("..", up, sizeof up))
        snprintf(up, sizeof up, "%s", "..");
    if (!dos_can_open(ENTRY_PALETTE) && dos_can_open(ENTRY_PALETTE_UP))
        dos_chdir("..");
    dos_set_tree_above_here();

    engine_config config{};
    config.title = "Tessaron - ZARN VELLO (486 Mode X)";
    config.palette_path = ENTRY_PALETTE;
    config.mouse_mode = 0;
    config.sound = &entry_sound;
    config.flags = cmd->no_jit ? 0xC7 : 0x87;
    config.video_param = 1;
    config.fps_cap = cmd->bench ? -1 : 0;
    puts("[BOOT] 2/3 Initializing Tessaron Engine (Mode X 320x240, SB16, IO)...");
    puts("[BOOT] 3/3 Building DERIDO.PAL color, light & blend tables...");
    fflush(stdout);
    if (!engine_init(&config)) {
        puts("[BOOT] ERROR: Tessaron engine_init() failed!");
        fflush(stdout);
        // The palette is the one file the engine reads at start: say which, where and why.
        uint8_t colours[PAL_COLOURS * 3];
        int count = pal_parse_file(ENTRY_PALETTE, colours);
        if (count == 0 && dos_open_reason() != DOS_OPEN_DONE)
            fprintf(stderr, "zarnvello: cannot read %s: %s (looked in %s and %s)\n", ENTRY_PALETTE,
                    dos_open_error(), here, up);
        else if (count == 0)
            fprintf(stderr, "zarnvello: %s holds no colour: a palette has a line \"R G B\" (0 to 255 "
                            "each) or \"#RRGGBB\" for each of its 256 colours\n", ENTRY_PALETTE);
        return 1;
    }

    engine_set_progress_callback(boot_screen_progress);
    boot_screen_begin("ZARN VELLO");
    engine_report_progress(6, "Engine Initialized",
                           vga_is_mode13h() ? "Mode 13h (320x200 Linear)" : "Mode X (320x240 Planar)");
    if (cmd->low_ram)
        zv_light_set_lowmem(1);
    engine_report_progress(12, "Initializing Lighting Engine",
                           cmd->low_ram ? "4KB L1 LUT + x86-32 JIT" : "Probing RAM & Emitting JIT");
    zv_light_init();
    if (cmd->no_light)
        zv_light_set_enabled(0);
    engine_report_progress(16, "Lighting Ready", entry_lighting_detail());
    *camera = engine_camera{};
    vec3 origin = {0, 0, 0};
    vec3 angles = {0, 0, 0};
    camera_init(camera, &origin, &angles, 0);

    zv_world* world = zv_shell_world();
    engine_report_progress(20, "Allocating World Database", "211 Nations / 440 Leagues / 5357 Clubs");
    if (!zv_world_alloc(world)) {
        puts("Failed to allocate Zarn Vello database");
        fflush(stdout);
        engine_shutdown();
        return 1;
    }
    entry_load_world(world);
    zv_pickers_bind(world);

    engine_report_progress(68, "Loading Sprites & Graphics", "ASSTS\\ZVDB\\ZV_*.RAW");
    zv_sprites_load_all();
    engine_report_progress(74, "Loading Audio & Chants", "ASSTS\\SOUND\\ZV_*.WAV");
    zv_audio_load();
    engine_report_progress(94, "Initializing Input & Options", "Gamepad / ASSTS\\ZVDB\\ZV_OPTS.CFG");
    zv_gamepad_detect();
    zv_options_defaults();
    zv_options_load();
    zv_options_apply();
    engine_report_progress(97, "Preparing Competition Rosters", "Syncing Team Pickers & Career");
    zv_pickers_boot();
    boot_screen_end();

    zv_shell_build_ctx();
    if (cmd->bench)
        return zv_bench_run(cmd, camera);
    zv_trailer_start(zv_shell_trailer(), zv_shell_ctx());
    return -1;
}

int zv_main(int argc, const char* const* argv)
{
    engine_camera camera;
    int code = zv_shell_boot(argc, argv, &camera);
    if (code >= 0)
        return code;
    host_frame_loop_begins();
    while (!zv_shell_get()->quit)
        zv_shell_frame(&camera);
    zv_shell_shutdown();
    return 0;
}
