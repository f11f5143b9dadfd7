// wbuf.cpp -- little-endian byte readers and writers over memory.
#include "engine/render3d/world/wbuf.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/assets/assetio.h"
#include "platform/dos/dosfile.h"

void wbuf_reader_init(wbuf_reader* r, const uint8_t* data, size_t size)
{
    r->data = data;
    // With null data the size is forced to 0, so every read fails instead of touching memory.
    r->size = data ? size : 0;
    r->pos = 0;
    r->failed = 0;
}

size_t wbuf_left(const wbuf_reader* r) { return r->failed ? 0 : r->size - r->pos; }

int wbuf_bytes(wbuf_reader* r, void* out, size_t n)
{
    // Comparing n with the bytes left, rather than pos + n with size, cannot overflow. The failed
    // flag is sticky, so once one read fails every later one does too.
    if (r->failed || n > r->size - r->pos) {
        r->failed = 1;
        return 0;
    }
    memcpy(out, r->data + r->pos, n);
    r->pos += n;
    return 1;
}

int wbuf_skip(wbuf_reader* r, size_t n)
{
    if (r->failed || n > r->size - r->pos) {
        r->failed = 1;
        return 0;
    }
    r->pos += n;
    return 1;
}

uint8_t wbuf_u8(wbuf_reader* r)
{
    uint8_t b = 0;
    // On failure b stays 0, and the function returns 0.
    wbuf_bytes(r, &b, 1);
    return b;
}

uint16_t wbuf_u16(wbuf_reader* r)
{
    uint8_t b[2] = {0, 0};
    wbuf_bytes(r, b, 2);
    return asset_u16(b);
}

uint32_t wbuf_u32_slow(wbuf_reader* r)
{
    uint8_t b[4] = {0, 0, 0, 0};
    wbuf_bytes(r, b, 4);
    return asset_u32(b);
}

void wbuf_put(wbuf_writer* w, const void* data, size_t n)
{
    if (w->failed)
        return;
    // Capacity starts at 4096 and doubles until it fits. For example, a size of 4000 plus n of 200
    // with no buffer goes 4096 → 8192.
    if (w->size + n > w->capacity) {
        size_t cap = w->capacity ? w->capacity : 4096;
        while (cap < w->size + n)
            cap *= 2;
        uint8_t* p = (uint8_t*)realloc(w->data, cap);
        // The old buffer is kept, and every later put is dropped.
        if (!p) {
            w->failed = 1;
            return;
        }
        w->data = p;
        w->capacity = cap;
    }
    memcpy(w->data + w->size, data, n);
    w->size += n;
}

void wbuf_put_u8(wbuf_writer* w, uint8_t v) { wbuf_put(w, &v, 1); }

void wbuf_put_u16(wbuf_writer* w, uint16_t v)
{
    uint8_t b[2] = {(uint8_t)v, (uint8_t)(v >> 8)};
    wbuf_put(w, b, 2);
}


void wbuf_patch_u32(wbuf_writer* w, size_t offset, uint32_t v)
{
    // Only bytes already written can be patched. The value goes in low byte first, so 0x01020304
    // becomes 04 03 02 01.
    if (w->failed || offset + 4 > w->size)
        return;
    for (int i = 0; i < 4; i++)
        w->data[offset + i] = (uint8_t)(v >> (8 * i));
}

void wbuf_writer_free(wbuf_writer* w)
{
    free(w->data);
    // Zeroing the writer makes it reusable; the next put starts again at 4096.
    memset(w, 0, sizeof *w);
}

uint8_t* wbuf_load_file(const char* path, size_t max, size_t* size)
{
    long len = -1;
    FILE* f = dos_fopen_limited(path, (long long)max, &len);
    if (!f)
        return nullptr;
    // An empty file still gets a one-byte buffer, so a null return always means failure. *size is
    // written only on success.
    uint8_t* data = (uint8_t*)malloc(len ? (size_t)len : 1);
    if (data && len && fread(data, 1, (size_t)len, f) != (size_t)len) {
        free(data);
        data = nullptr;
    }
    fclose(f);
    if (data)
        *size = (size_t)len;
    return data;
}
