// wbuf.h -- little-endian byte readers and writers over memory for the world and cache
// files: a read past the end fails and sets the reader's error, a writer grows its buffer.
#pragma once
#include <cstddef>
#include <cstdint>

struct wbuf_reader {
    const uint8_t* data;
    size_t size;
    size_t pos;
    int failed;          // set by the first read past the end; later reads fail too
};

struct wbuf_writer {
    uint8_t* data;       // heap, owned by the writer
    size_t size;
    size_t capacity;
    int failed;          // out of memory
};

void wbuf_reader_init(wbuf_reader* r, const uint8_t* data, size_t size);
int wbuf_bytes(wbuf_reader* r, void* out, size_t n);
int wbuf_skip(wbuf_reader* r, size_t n);
size_t wbuf_left(const wbuf_reader* r);
uint8_t wbuf_u8(wbuf_reader* r);
uint16_t wbuf_u16(wbuf_reader* r);
uint32_t wbuf_u32_slow(wbuf_reader* r);
void wbuf_put(wbuf_writer* w, const void* data, size_t n);
// Inline: the cache reader and writer take millions of words.
inline uint32_t wbuf_u32(wbuf_reader* r)
{
    if (!r->failed && r->size - r->pos >= 4) {
        const uint8_t* p = r->data + r->pos;
        r->pos += 4;
        return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
    }
    return wbuf_u32_slow(r);
}
inline int8_t wbuf_i8(wbuf_reader* r) { return (int8_t)wbuf_u8(r); }
inline int16_t wbuf_i16(wbuf_reader* r) { return (int16_t)wbuf_u16(r); }
inline int32_t wbuf_i32(wbuf_reader* r) { return (int32_t)wbuf_u32(r); }

void wbuf_put_u8(wbuf_writer* w, uint8_t v);
void wbuf_put_u16(wbuf_writer* w, uint16_t v);
inline void wbuf_put_u32(wbuf_writer* w, uint32_t v)
{
    if (!w->failed && w->capacity - w->size >= 4) {
        uint8_t* p = w->data + w->size;
        p[0] = (uint8_t)v;
        p[1] = (uint8_t)(v >> 8);
        p[2] = (uint8_t)(v >> 16);
        p[3] = (uint8_t)(v >> 24);
        w->size += 4;
        return;
    }
    uint8_t b[4] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
    wbuf_put(w, b, 4);
}
// Rewrites four bytes already written at offset.
void wbuf_patch_u32(wbuf_writer* w, size_t offset, uint32_t v);
void wbuf_writer_free(wbuf_writer* w);

// Reads a whole file through the DOS layer into a heap block of at most max bytes; null when
// it does not open, is larger or memory ran out.
uint8_t* wbuf_load_file(const char* path, size_t max, size_t* size);
