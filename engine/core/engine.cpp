// engine.cpp -- the engine's life cycle: start-up in a fixed order, the per-frame update,
// shutdown with its banner, world release and the boot-progress relay.
#include "engine/core/engine.h"

#include <cstdlib>
#include <cstring>

#include "engine/assets/assets.h"
#include "engine/core/console.h"
#include "engine/input/kbd.h"
#include "engine/input/mouse.h"
#include "engine/input/pad.h"
#include "engine/math/fixed.h"
#include "engine/render3d/render3d.h"
#include "engine/sound/mixer.h"
#include "engine/video/palette.h"
#include "engine/video/particles.h"
#include "engine/video/vga.h"
#include "platform/dos/conio.h"
#include "platform/pc/clock.h"
#include "platform/pc/pc.h"

// engine_init sets this from sb_init's result and nothing here changes it afterwards.
// engine_update pumps the mixer, and world_unload stops voices, only when it equals exactly 1.
int32_t engine_sound_up;
// While nonzero, the measured frame time still reaches engine_time. Time of day, animation,
// entities, physics and particles get a dt of 0.
int32_t engine_paused;
// While nonzero, engine_update takes the profiled path. timer_tick and timer_limit_frame also skip
// the frame-rate wait.
int32_t engine_profiling;

// timer_init sets it up in engine_init, and each engine_update ticks it once. engine_timer and the
// fps-cap wrappers below hand out this same record.
static frame_timer engine_frame_timer;
// Stays null until engine_set_progress_callback is called. While it is null,
// engine_report_progress does nothing.
static engine_progress_callback engine_progress;
// engine_init overwrites this with the configured value, turning 0 into 1. When neither
// pixel-double flag is given, only a value of 1 selects vga_set_option(1).
static int32_t engine_video_param = 1;
// 16.16 seconds. It wraps after about 9.1 hours of running (a game left on its menu
// overnight), so it is added to in unsigned arithmetic; its readers take it modulo 2^32.
static int32_t engine_time;
// engine_set_nojit stores this as 0 or 1. engine_init fills it from ENGINE_NO_CODEGEN.
static int engine_nojit_flag;
static int engine_input_up;            // keyboard handler and pad are installed
// engine_release_devices clears both flags. A second release, as engine_fatal_exit after
// engine_shutdown would make, therefore touches no device.
static int engine_sound_held;          // sound interrupt and DMA memory are held
// Clock-tick sums indexed by engine_profile_step. They grow over every profiled frame and nothing
// here resets them.
static int64_t engine_prof_ticks[ENGINE_PROF_STEPS];

// The border printed above and below the shutdown banner.
static const char engine_rule[] =
    "===============================================================================";

// Gives back the sound interrupt, its DMA memory and the keyboard interrupt, in that order.
// engine_sound_up is left as start-up found it: the world release of the shutdown still
// silences the voices by it.
static void engine_release_devices()
{
    // engine_sound_held is nonzero only when sb_init answered at start-up. Without a card, neither
    // mixer_stop nor sb_shutdown is called.
    if (engine_sound_held) {
        mixer_stop();
        sb_shutdown();
        engine_sound_held = 0;
    }
    // engine_init sets engine_input_up only after the texture and material managers succeed. A
    // failure there returns with no keyboard vector to put back.
    if (engine_input_up) {
        pad_shutdown();
        kbd_remove();
        engine_input_up = 0;
    }
}

// Can be called before engine_init finishes or after engine_shutdown. The held flags make the
// release skip whatever is not installed.
void engine_fatal_exit(int code)
{
    engine_release_devices();
    exit(code);
}

// A null config returns 0 at once. Texture or material failures return 0 with nothing yet
// installed. A missing card without ENGINE_SOUND_OPTIONAL releases input and returns 0. A palette
// failure shuts video down and releases devices before returning 0.
int engine_init(const engine_config* config)
{
    if (!config)
        return 0;
    // Passing the title through "%s" keeps any percent signs in it from being read as conversions.
    // A null title gives an empty first line.
    console_reset("%s", config->title ? config->title : "");
    fx_init_trig_tables();
    console_print("Fixed-point tables initialized");

    console_print("Initializing texture manager...\n");
    if (!tex_manager_init()) {
        console_print("Error initializing texture manager.\n");
        return 0;
    }
    console_print("Texture manager initialized.\n");

    console_print("Initializing material manager...\n");
    if (!mat_manager_init()) {
        console_print("Error initializing material manager.\n");
        return 0;
    }
    console_print("Material manager initialized.\n");

    console_print("Initializing I\\O manager...\n");
    kbd_install();
    mouse_init(vga_width() - 8, vga_height() - 8, config->mouse_mode);
    pad_init();
    engine_input_up = 1;
    console_print("I\\O manager initialized.\n");

    console_print("Initializing game systems...\n");
    if (config->flags & ENGINE_RESET_ENTITIES)
        ent_reset_all();
    ent_physics_init();
    particles_init();
    console_print("Game systems initialized.\n");

    // Zeroing sets mesh_count and sound_count to 0, so a world_unload before any world is loaded
    // frees nothing.
    memset(scene_get(), 0, sizeof(scene_block));

    console_print("Initializing Sound Blaster...\n");
    // A null sound record gives 0 without probing. engine_sound_held copies the result so the
    // release matches what sb_init took.
    engine_sound_up = config->sound ? sb_init(config->sound) : 0;
    engine_sound_held = engine_sound_up;
    if (engine_sound_up) {
        console_print("Sound Blaster found at 0x%X IRQ %d DMA %d", config->sound->port, config->sound->irq,
                      config->sound->dma);
        mixer_start(config->sound->rate);
        console_print("Spatial mixer started at %d Hz", config->sound->rate);
    } else {
        console_print("Error initializing Sound Blaster.\n");
        // Without the optional flag a missing card is fatal, and only the input devices are
        // released because engine_sound_held is 0. With the flag, start-up continues silently.
        if (!(config->flags & ENGINE_SOUND_OPTIONAL)) {
            engine_release_devices();
            return 0;
        }
        console_print("No Sound Blaster detected");
    }
    console_print("Sound Blaster initialized...\n");

    // For example, 0 becomes 1, while 2 stays 2 and, without pixel-double flags, selects option 0.
    engine_video_param = config->video_param != 0 ? config->video_param : 1;
    if (config->flags & ENGINE_MODE_X)
        vga_init_modex();
    else
        vga_init_mode13h();
    // ENGINE_PIXEL_DOUBLE_OFF is tested first. Flags 0x30 therefore give vga_set_option(0).
    if (config->flags & ENGINE_PIXEL_DOUBLE_OFF)
        vga_set_option(0);
    else if (config->flags & ENGINE_PIXEL_DOUBLE_ON)
        vga_set_option(1);
    else
        vga_set_option(engine_video_param == 1);
    engine_set_nojit(config->flags & ENGINE_NO_CODEGEN);

    // This second call reads vga_width and vga_height after the video mode above has been set. The
    // mouse range is 8 pixels short of the screen in each direction.
    mouse_init(vga_width() - 8, vga_height() - 8, config->mouse_mode);
    pad_init();

    // A null palette path fails the same way a load error does. Video is shut down before the
    // devices are released.
    if (!config->palette_path || !pal_load_file(config->palette_path)) {
        vga_shutdown();
        console_print("Error loading palette.\n");
        engine_release_devices();
        return 0;
    }

    // The count is the whole screen: a 320 by 200 mode clears 64000 pixels.
    vga_clear(0, vga_width() * vga_height());

    timer_init(&engine_frame_timer);
    // A negative value stores cap 0 (uncapped). A positive value is the cap. 0 leaves timer_init's
    // cap of 60.
    if (config->fps_cap < 0)
        timer_set_fps_cap(&engine_frame_timer, 0);
    else if (config->fps_cap > 0)
        timer_set_fps_cap(&engine_frame_timer, config->fps_cap);

    if (config->flags & ENGINE_CLEAR_ANIMATIONS)
        anim_slots_clear();
    sky_reset();
    foliage_init();
    return 1;
}

static void engine_add_time(int32_t dt)
{
    // Example: 0x7FFF0000 plus a dt of 0x20000 gives the bit pattern 0x80010000, which reads as
    // negative. The unsigned sum keeps this wrap well defined.
    engine_time = (int32_t)((uint32_t)engine_time + (uint32_t)dt);
}

// The platform poll runs first, so the keyboard, mouse and pad updates that follow read this
// frame's input.
static void engine_input_step()
{
    pc_input_poll();
    kbd_update();
    mouse_update();
    pad_update();
}

// Adds the clock ticks elapsed since start to the step's running sum.
static void engine_prof_end(int step, int64_t start) { engine_prof_ticks[step] += clock_ticks() - start; }

// Runs the same steps as engine_update, each bracketed by clock readings. Input is read after the
// particles rather than first, and the camera goes unused.
static void engine_update_profiled(const engine_camera* camera)
{
    (void)camera;
    scene_block* scene = scene_get();
    int64_t t = clock_ticks();
    // With profiling on, timer_tick skips the limiter. ENGINE_PROF_TIMER therefore measures only
    // the frame measurement itself.
    timer_tick(&engine_frame_timer);
    engine_prof_end(ENGINE_PROF_TIMER, t);
    // engine_time is advanced before the pause check, so engine_running_time keeps moving while
    // paused.
    engine_add_time(engine_frame_timer.dt);
    if (engine_paused)
        engine_frame_timer.dt = 0;
    int32_t dt = engine_frame_timer.dt;

    t = clock_ticks();
    tod_tick(dt);
    engine_prof_end(ENGINE_PROF_TOD, t);
    t = clock_ticks();
    nodeanim_update(dt, scene);
    vanim_update(dt, scene);
    engine_prof_end(ENGINE_PROF_ANIM, t);
    t = clock_ticks();
    // A negative entity count skips the entity update; physics still runs.
    if (scene->entity_count >= 0)
        ent_update_all(dt);
    engine_prof_end(ENGINE_PROF_ENTITIES, t);
    t = clock_ticks();
    ent_physics_update(dt, scene);
    engine_prof_end(ENGINE_PROF_PHYSICS, t);
    t = clock_ticks();
    particles_update(dt);
    engine_prof_end(ENGINE_PROF_PARTICLES, t);
    // Emptying here means the status line holds only what status_printf writes between this point
    // and the next update.
    status_clear();
    t = clock_ticks();
    engine_input_step();
    engine_prof_end(ENGINE_PROF_INPUT, t);
    // Sound is not pumped while profiling; its sum holds only the cost of the clock readings.
    t = clock_ticks();
    engine_prof_end(ENGINE_PROF_SOUND, t);
}

// Order: input, then the timer tick (where the limiter may wait), running time, pause, time of
// day, animations, entities, physics, particles, and status line. Sound comes last and runs only
// when engine_sound_up is exactly 1.
void engine_update(const engine_camera* camera)
{
    if (engine_profiling) {
        engine_update_profiled(camera);
        return;
    }
    scene_block* scene = scene_get();
    engine_input_step();
    timer_tick(&engine_frame_timer);
    engine_add_time(engine_frame_timer.dt);
    if (engine_paused)
        engine_frame_timer.dt = 0;
    int32_t dt = engine_frame_timer.dt;
    tod_tick(dt);
    nodeanim_update(dt, scene);
    vanim_update(dt, scene);
    if (scene->entity_count >= 0)
        ent_update_all(dt);
    ent_physics_update(dt, scene);
    particles_update(dt);
    status_clear();
    if (engine_sound_up == 1) {
        mixer_pump(camera);
        sb_poll_direct();
    }
}

static void engine_banner()
{
    conio_textbackground(5);
    conio_textcolor(7);
    conio_cprintf("%s\r\n", engine_rule);
    conio_textcolor(1);
    conio_cprintf("                    Engine have been shut down successfully                    \r\n");
    conio_cprintf("                          TESSARON is going bye bye!                           \r\n");
    conio_cprintf("                      Thank you for using TESSARON v%s                      \r\n", ENGINE_VERSION);
    conio_textbackground(5);
    conio_textcolor(7);
    conio_cprintf("%s\r\n", engine_rule);
    // Returns later console text to the normal attributes after the coloured banner.
    conio_normvideo();
}

// Entities and physics are freed first. The device release stops the mixer before the sound cache
// is freed. world_unload runs after the release and still sees engine_sound_up. The banner comes
// last, after vga_shutdown has run.
void engine_shutdown()
{
    ent_free_all();
    ent_physics_shutdown();
    engine_release_devices();
    // The mixer has stopped, so no voice still reads a cached sound.
    snd_cache_free();
    vga_shutdown();
    mat_free_names();
    tex_manager_free();
    world_unload();
    foliage_free();
    engine_banner();
}

// Order: the unload hook, the compiled world, foliage, loaded meshes and world materials. Voices
// are stopped before any sample memory is freed, so none reads freed data.
void world_unload()
{
    scene_block* scene = scene_get();
    engine_hook_world_unload();
    world_release(world_compiled_get());
    foliage_clear();
    // Both counts are clamped to the array size, and a negative count runs no iterations.
    int meshes = scene->mesh_count < SCENE_MAX_MESHES ? scene->mesh_count : SCENE_MAX_MESHES;
    for (int i = 0; i < meshes; i++)
        if (scene->meshes[i].loaded)
            mesh_free(&scene->meshes[i].mesh);
    zms_release_world_materials();
    if (engine_sound_up == 1 && scene->sound_count > 0)
        voice_stop_all();
    int sounds = scene->sound_count < SCENE_MAX_SOUNDS ? scene->sound_count : SCENE_MAX_SOUNDS;
    for (int i = 0; i < sounds; i++) {
        scene_sound* s = &scene->sounds[i];
        // The pointer is nulled after freeing, so a repeated unload skips this sample. The loaded
        // flag is left as it was.
        if (s->loaded && s->sample.data) {
            free(s->sample.data);
            s->sample.data = nullptr;
        }
    }
}

void engine_set_progress_callback(engine_progress_callback callback) { engine_progress = callback; }

void engine_report_progress(int percent, const char* label, const char* detail)
{
    if (engine_progress)
        engine_progress(percent, label, detail);
}

void engine_set_nojit(int flag) { engine_nojit_flag = flag != 0; }

int engine_nojit() { return engine_nojit_flag; }

frame_timer* engine_timer() { return &engine_frame_timer; }

int32_t engine_running_time() { return engine_time; }

int64_t engine_profile_ticks(int step)
{
    // A step outside 0..ENGINE_PROF_STEPS-1 answers 0 instead of indexing past the sums.
    return step >= 0 && step < ENGINE_PROF_STEPS ? engine_prof_ticks[step] : 0;
}

// These time-of-day accessors forward straight to the tod functions.
tod_hms engine_tod_get_hms() { return tod_get_hms(); }
void engine_tod_set_hms(int32_t hours, int32_t minutes, int32_t seconds) { tod_set_hms(hours, minutes, seconds); }
int32_t engine_tod_get_angle() { return tod_get_angle(); }
void engine_tod_set_angle(int32_t angle) { tod_set_angle(angle); }
int32_t engine_tod_get_speed() { return tod_get_speed(); }
void engine_tod_set_speed(int32_t speed) { tod_set_speed(speed); }
void engine_tod_set_paused(int32_t flag) { tod_set_paused(flag); }
int32_t engine_tod_is_paused() { return tod_get_paused(); }
void engine_tod_set_enabled(int32_t flag) { tod_set_enabled(flag); }
int32_t engine_tod_is_enabled() { return tod_is_enabled(); }
int engine_query_zero() { return 0; }
void engine_stub() {}
int32_t engine_get_video_param() { return engine_video_param; }
// Only stores the value. Pixel doubling, chosen from it in engine_init, is not redone here.
void engine_set_video_param(int32_t value) { engine_video_param = value; }
// Setting or cycling the cap also restarts the deadline from the current clock and clears the
// shared period remainder.
void engine_set_fps_cap(int cap) { timer_set_fps_cap(&engine_frame_timer, cap); }
int engine_get_fps_cap() { return timer_get_fps_cap(&engine_frame_timer); }
void engine_cycle_fps_cap(int direction) { timer_cycle_fps_cap(&engine_frame_timer, direction); }
