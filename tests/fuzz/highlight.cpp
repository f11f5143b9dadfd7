// highlight.cpp -- fuzzes the highlight file reader: a refused image leaves the target file
// untouched, and an accepted one holds only finite values and survives encode-parse-encode
// unchanged. Each input is tried as it is and with its checksum recomputed over what the
// loader sums.
#include "game/present/hgl_file.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "game/sim/match.h"
#include "tests/fuzz/fuzz_file.h"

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

static int finite(const float* v, int n)
{
    for (int i = 0; i < n; i++)
        if (!std::isfinite(v[i]))
            return 0;
    return 1;
}

static int all_finite(const zv_hgl_file* file)
{
    for (int i = 0; i < file->header.clip_count; i++) {
        const zv_hgl_clip* c = &file->clips[i];
        if (!finite(c->event, 4))
            return 0;
        for (int f = 0; f < c->frame_count; f++) {
            const zv_replay_frame* r = &file->frames[i][f];
            const float top[12] = {r->ball_x,   r->ball_y,     r->ball_z,     r->ball_roll,
                                   r->camera_x, r->camera_y,   r->ref_x,      r->ref_y,
                                   r->ref_face_x, r->ref_face_y, r->net_ripple_top,
                                   r->net_ripple_bottom};
            if (!finite(top, 12))
                return 0;
            for (int a = 0; a < ZV_REPLAY_ACTORS; a++) {
                const zv_replay_actor* p = &r->actors[a];
                const float v[5] = {p->x, p->y, p->face_x, p->face_y, p->stride_phase};
                if (!finite(v, 5))
                    return 0;
            }
        }
    }
    return 1;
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
    if (!all_finite(&file))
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

// The checksum made right over the bytes the loader sums: the header, then every clip as far
// as its descriptor says, up to the end of the input.
static int stamp(uint8_t* bytes, size_t size)
{
    if (size < (size_t)ZV_HGL_HEADER_BYTES)
        return 0;
    size_t end = size;
    zv_hgl_header h;
    zv_hgl_clip clips[ZV_HGL_MAX_CLIPS];
    if (zv_hgl_parse_header(bytes, size, &h, clips)) {
        end = ZV_HGL_HEADER_BYTES;
        for (int i = 0; i < h.clip_count; i++)
            end += ZV_HGL_CLIP_BYTES + (size_t)clips[i].frame_count * ZV_HGL_FRAME_BYTES;
        if (end > size)
            end = size;
    }
    uint32_t sum = zv_fnv1a(ZV_FNV1A_START, bytes + 12, end - 12);
    for (int i = 0; i < 4; i++)
        bytes[8 + i] = (uint8_t)(sum >> (8 * i));
    return 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_as_is_and_stamped(data, size, stamp, check);
    return 0;
}
