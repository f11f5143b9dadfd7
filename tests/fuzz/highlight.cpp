// highlight.cpp -- fuzzes the highlight file reader: a refused image leaves the target file
// untouched, and an accepted one survives encode-parse-encode unchanged. Each input is tried
// as it is and with its checksum restamped.
#include "game/present/hgl_file.h"

#include <cstdlib>
#include <cstring>

#include "game/sim/match.h"

static uint8_t image_a[ZV_HGL_MAX_FILE_BYTES];
static uint8_t image_b[ZV_HGL_MAX_FILE_BYTES];

static size_t encode(const zv_hgl_file* f, uint8_t* out)
{
    const zv_replay_frame* frames[ZV_HGL_MAX_CLIPS];
    for (int i = 0; i < ZV_HGL_MAX_CLIPS; i++)
        frames[i] = f->frames[i];
    return zv_hgl_encode(&f->header, f->clips, frames, f->header.clip_count, out,
                         ZV_HGL_MAX_FILE_BYTES);
}

// One image through both readers and, when it loads, the round trip.
static void check(const uint8_t* data, size_t size)
{
    static zv_hgl_file file, again, before;
    memset(&file, 0xA5, sizeof file);
    file.loaded = 0;
    for (int i = 0; i < ZV_HGL_MAX_CLIPS; i++)
        file.frames[i] = nullptr;
    before = file;

    zv_hgl_header header;
    zv_hgl_clip clips[ZV_HGL_MAX_CLIPS];
    int header_ok = zv_hgl_parse_header(data, size, &header, clips);
    int ok = zv_hgl_parse(data, size, &file);
    if (!ok) {
        if (memcmp(&file, &before, sizeof file) != 0)
            __builtin_trap();
        return;
    }
    // A file that loads always lists.
    if (!header_ok || file.header.clip_count < 1 || file.header.clip_count > ZV_HGL_MAX_CLIPS)
        __builtin_trap();
    size_t n = encode(&file, image_a);
    if (n == 0)
        __builtin_trap();
    memset(&again, 0, sizeof again);
    if (!zv_hgl_parse(image_a, n, &again))
        __builtin_trap();
    // The checksum is the one field that may change: text ends cut on reading are written
    // back as NULs.
    again.header.checksum = file.header.checksum;
    if (memcmp(&again.header, &file.header, sizeof file.header) != 0 ||
        memcmp(again.clips, file.clips, sizeof file.clips) != 0)
        __builtin_trap();
    size_t m = encode(&again, image_b);
    if (m != n || memcmp(image_a, image_b, n) != 0)
        __builtin_trap();
    zv_hgl_unload(&again);
    zv_hgl_unload(&file);
}

static uint8_t stamped[ZV_HGL_MAX_FILE_BYTES];

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    check(data, size);
    // The same image with its checksum made right, so mutations reach past the checksum.
    if (size >= (size_t)ZV_HGL_HEADER_BYTES && size <= sizeof stamped) {
        memcpy(stamped, data, size);
        uint32_t h = zv_fnv1a(ZV_FNV1A_START, stamped + 12, size - 12);
        for (int i = 0; i < 4; i++)
            stamped[8 + i] = (uint8_t)(h >> (8 * i));
        check(stamped, size);
    }
    return 0;
}
