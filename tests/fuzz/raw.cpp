// raw.cpp -- fuzzes both readers of headerless 8-bit images: the engine's (exact size, or
// twice it keeping the even bytes) and the user interface's (the first width x height bytes of
// a file at least that long).
// The first two input bytes are the width and height asked for; the rest is the file.
#include "engine/assets/assets.h"
#include "engine/video/raster.h"
#include "game/present/ui_images.h"
#include "tests/fuzz/fuzz_file.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    int width = data[0], height = data[1];
    const uint8_t* file = data + 2;
    size_t bytes = size - 2;
    size_t pixels = (size_t)width * (size_t)height;

    const char* name = fuzz_write_file("raw", file, bytes);
    if (!name)
        return 0;
    static uint8_t out[256 * 256];
    memset(out, 0xEE, sizeof out);
    int ok = img_read_file(name, out, width, height);
    if (ok) {
        if (pixels == 0 || (bytes != pixels && bytes != 2 * pixels))
            __builtin_trap();
        for (size_t i = 0; i < pixels; i++)
            if (out[i] != file[bytes == pixels ? i : 2 * i])
                __builtin_trap();
    }
    // Nothing past the image is written, and a refused file writes nothing at all.
    for (size_t i = ok ? pixels : 0; i < sizeof out; i++)
        if (out[i] != 0xEE)
            __builtin_trap();

    tex_slot tex;
    memset(&tex, 0, sizeof tex);
    int loaded = raw_image_load(&tex, name, width, height);
    if (loaded != ok || (loaded && memcmp(tex.pixels, out, pixels) != 0) || (!loaded && tex.pixels))
        __builtin_trap();
    free(tex.pixels);

    // The interface's reader looks in ASSTS\ZVDB of the current folder.
    mkdir("ASSTS", 0755);
    mkdir("ASSTS/ZVDB", 0755);
    char ui_name[64];
    snprintf(ui_name, sizeof ui_name, "fz_raw_%d.RAW", (int)getpid());
    char ui_path[96];
    snprintf(ui_path, sizeof ui_path, "ASSTS/ZVDB/%s", ui_name);
    FILE* f = fopen(ui_path, "wb");
    if (!f)
        return 0;
    if (bytes)
        fwrite(file, 1, bytes, f);
    fclose(f);
    zv_sprite sprite;
    int shown = zv_sprite_load_raw(&sprite, ui_name, width, height);
    unlink(ui_path);
    int want = pixels > 0 && bytes >= pixels;
    if (shown != want)
        __builtin_trap();
    if (shown && (sprite.width != width || sprite.height != height ||
                  memcmp(sprite.pixels, file, pixels) != 0))
        __builtin_trap();
    if (!shown && sprite.pixels)
        __builtin_trap();
    free(sprite.pixels);
    return 0;
}
