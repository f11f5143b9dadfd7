// main.cpp -- the program's entry point: starts the engine as the game does, runs the frame
// loop showing the back buffer (a swatch of the whole palette for now), and shuts down on ESC
// or when the window is closed.
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/input/kbd.h"
#include "engine/video/camera.h"
#include "engine/video/vga.h"
#include "platform/pc/pc.h"
#ifdef ZV_HAVE_SDL
#include "platform/host/sdl/host_sdl.h"
#endif

static const int MAIN_SCAN_ESC = 0x01;

// Sixteen rows of sixteen colour cells, entry 0 at the top left, on a grey frame.
static void main_draw_swatch(uint8_t* buffer, int height)
{
    const int cell_w = 18, cell_h = height / 18;
    const int left = (vga_width() - 16 * cell_w) / 2, top = (height - 16 * cell_h) / 2;
    for (int i = 0; i < vga_width() * height; i++)
        buffer[i] = 0;
    for (int y = top - 2; y < top + 16 * cell_h + 2; y++)
        for (int x = left - 2; x < left + 16 * cell_w + 2; x++)
            buffer[y * vga_width() + x] = 240;
    for (int c = 0; c < 256; c++) {
        int x0 = left + (c % 16) * cell_w, y0 = top + (c / 16) * cell_h;
        for (int y = y0; y < y0 + cell_h - 1; y++)
            for (int x = x0; x < x0 + cell_w - 1; x++)
                buffer[y * vga_width() + x] = (uint8_t)c;
    }
}

int main()
{
    static sb_config sound = {0x220, 5, 1, 22050};
    engine_config config{};
    config.title = "Tessaron - ZARN VELLO (486 Mode X)";
    config.palette_path = "ASSTS\\PAL\\DERIDO.PAL";
    config.mouse_mode = 0;
    config.sound = &sound;
    config.flags = 0x87;
    config.video_param = 1;
    config.fps_cap = 0;

#ifdef ZV_HAVE_SDL
    if (!host_sdl_start(config.title))
        fprintf(stderr, "zarnvello: no display available, running headless\n");
#else
    fprintf(stderr, "zarnvello: built without SDL, running headless\n");
#endif
    if (!engine_init(&config)) {
        printf("[BOOT] ERROR: Tessaron engine_init() failed!\n");
        return 1;
    }

    engine_camera camera;
    vec3 origin = {0, 0, 0};
    vec3 angles = {0, 0, 0};
    camera_init(&camera, &origin, &angles, 0);
    while (!pc_quit_requested()) {
        engine_update(&camera);
        if (kbd_key_pressed(MAIN_SCAN_ESC))
            break;
        main_draw_swatch(vga_back_buffer(), vga_height());
        vga_flip(vga_back_buffer());
    }
    engine_shutdown();
    return 0;
}
