// raster.cpp -- the span fillers' dither and reciprocal tables, and the RAW image loader.
#include "engine/video/raster.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/assets/assets.h"
#include "engine/core/console.h"
#include "engine/render3d/render3d.h"
#include "platform/dos/dosfile.h"

static int raster_built;
static int32_t dither_offsets[RASTER_DITHER_ROWS][RASTER_DITHER_COLUMNS];
static uint8_t dither_bytes[RASTER_DITHER_ROWS][RASTER_DITHER_COLUMNS];
static uint32_t recip_table[RASTER_RECIP_ENTRIES];

static const uint8_t raster_bayer[4][4] = {
    {0, 32, 8, 40},
    {48, 16, 56, 24},
    {12, 44, 4, 36},
    {60, 28, 52, 20},
};

// The name every RAW texture gets until its caller names it.
static char raster_default_name[] = "sprtest";

static void raster_fill_dither()
{
    for (int r = 0; r < RASTER_DITHER_ROWS; r++) {
        for (int c = 0; c < RASTER_DITHER_COLUMNS; c++) {
            int d = raster_bayer[r][c & 3];
            dither_offsets[r][c] = (63 - d) * 1024;
            dither_bytes[r][c] = (uint8_t)d;
        }
    }
}

void raster_dither_init()
{
    if (raster_built)
        return;
    raster_built = 1;
    span_table_build();
    raster_fill_dither();
}

void raster_recip_build()
{
    recip_table[0] = 0x7FFFFFFF;
    for (uint32_t i = 1; i < RASTER_RECIP_ENTRIES; i++)
        recip_table[i] = (1u << 27) / i;
}

void raster_tables_init()
{
    raster_dither_init();
    raster_recip_build();
}

int raster_tables_built() { return raster_built; }

const int32_t (*raster_dither_offsets())[RASTER_DITHER_COLUMNS] { return dither_offsets; }

const uint8_t (*raster_dither_bytes())[RASTER_DITHER_COLUMNS] { return dither_bytes; }

const uint32_t* raster_recip_table() { return recip_table; }

// img_read_bytes, with or without its log line for a file that does not open.
static uint8_t* img_read_bytes_logged(const char* path, long long max_size, long* size, int log_unopened)
{
    *size = -1;
    FILE* f = path && max_size >= 0 ? dos_fopen_limited(path, max_size, size) : nullptr;
    if (!f) {
        // A file that opens but is refused for what it holds (too large, a reading that would
        // wait or that fails) is named on standard error by the file layer: it is no missing
        // file. So is what stands in a file's place, and a folder that cannot be entered. A
        // file there that would not open ("unreadable, no read permission", "unreadable, a disk
        // error") it leaves to its callers: it is "not found" in the log, as ever, and named
        // here.
        if (!path || !dos_can_open(path)) {
            if (log_unopened)
                console_print("Image file: %s not found...\n", path ? path : "");
            if (path && dos_open_reason() == DOS_OPEN_UNREADABLE)
                fprintf(stderr, "%s: not loaded, %s\n", path, dos_open_error());
        }
        *size = -1;
        return nullptr;
    }
    uint8_t* data = (uint8_t*)malloc(*size > 0 ? (size_t)*size : 1);
    if (!data) {
        console_print("Image memory couldn't be allocated...");
        fprintf(stderr, "%s: not read, out of memory\n", path);
        fclose(f);
        *size = -1;
        return nullptr;
    }
    size_t got = *size > 0 ? fread(data, 1, (size_t)*size, f) : 0;
    fclose(f);
    if (got < (size_t)*size) {
        free(data);
        *size = -1;
        return nullptr;
    }
    return data;
}

uint8_t* img_read_bytes(const char* path, long long max_size, long* size)
{
    return img_read_bytes_logged(path, max_size, size, 1);
}

uint8_t* img_read_bytes_unlogged(const char* path, long long max_size, long* size)
{
    return img_read_bytes_logged(path, max_size, size, 0);
}

int img_from_bytes(const char* path, const uint8_t* data, long size, uint8_t* destination, int width,
                   int height)
{
    // Sizes are compared in 64 bits so that a huge request cannot wrap onto a small file.
    int64_t pixels = (int64_t)width * height;
    if (width <= 0 || height <= 0 || !destination || !data)
        return 0;
    if ((int64_t)size == pixels) {
        memcpy(destination, data, (size_t)pixels);
    } else if ((int64_t)size == 2 * pixels) {
        for (int64_t i = 0; i < pixels; i++)
            destination[i] = data[2 * i];
    } else {
        fprintf(stderr, "%s: not used, it is %ld bytes, not %d x %d or twice that\n", path ? path : "", size,
                width, height);
        return 0;
    }
    console_print("Loaded Image file: %s\n", path ? path : "");
    return 1;
}

int img_read_file(const char* path, uint8_t* destination, int width, int height)
{
    if (width <= 0 || height <= 0 || !destination)
        return 0;
    // One or two bytes a pixel: no more is ever read.
    long size = -1;
    uint8_t* data = img_read_bytes(path, 2 * (int64_t)width * height, &size);
    if (!data)
        return 0;
    int ok = img_from_bytes(path, data, size, destination, width, height);
    free(data);
    return ok;
}

// Sets the texture's size and allocates its pixels, named with the fixed text; 1 when there
// are pixels to fill.
static int raw_image_begin(tex_slot* texture, const char* path, int width, int height)
{
    texture->width = width;
    texture->height = height;
    texture->pixels = nullptr;
    if (width <= 0 || height <= 0 || (int64_t)width * height > INT32_MAX)
        return 0;
    texture->pixels = (uint8_t*)malloc((size_t)width * (size_t)height);
    texture->name = raster_default_name;
    if (!texture->pixels) {
        fprintf(stderr, "%s: not read, out of memory for %d x %d pixels\n", path ? path : "", width, height);
        return 0;
    }
    console_print("Loading RAW:%s | w:%d h:%d", path ? path : "", width, height);
    return 1;
}

// A failed fill leaves the texture without pixels.
static int raw_image_end(tex_slot* texture, int filled)
{
    if (!filled) {
        free(texture->pixels);
        texture->pixels = nullptr;
    }
    return filled;
}

int raw_image_load(tex_slot* texture, const char* path, int width, int height)
{
    if (!texture || !raw_image_begin(texture, path, width, height))
        return 0;
    return raw_image_end(texture, img_read_file(path, texture->pixels, width, height));
}

int raw_image_from_bytes(tex_slot* texture, const char* path, const uint8_t* data, long size, int width,
                         int height)
{
    if (!texture || !raw_image_begin(texture, path, width, height))
        return 0;
    return raw_image_end(texture, img_from_bytes(path, data, size, texture->pixels, width, height));
}
