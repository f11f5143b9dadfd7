// assetfmt.h -- writes the engine's 3-D asset formats (ZMS meshes, ZAN animations, 8-bit WAV
// samples) into byte arrays, field by field and little-endian. The sample generator and the
// loaders' tests build their files with it, so both agree with the loaders on every byte.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/assets/mesh.h"
#include "engine/assets/zan.h"

typedef std::vector<uint8_t> fmt_bytes;

inline void fmt_u8(fmt_bytes& b, uint32_t v) { b.push_back((uint8_t)v); }
inline void fmt_u16(fmt_bytes& b, uint32_t v)
{
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}
inline void fmt_u32(fmt_bytes& b, uint32_t v)
{
    fmt_u16(b, v & 0xffff);
    fmt_u16(b, v >> 16);
}
inline void fmt_put_u32(fmt_bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = (uint8_t)(v >> (8 * i));
}
// A fixed-size text field: the name's bytes, then zeros.
inline void fmt_text(fmt_bytes& b, const char* text, size_t size)
{
    size_t n = strnlen(text, size);
    for (size_t i = 0; i < size; i++)
        b.push_back(i < n ? (uint8_t)text[i] : 0);
}

// A mesh as written: positions and normals three 16.16 values a vertex, uvs two; empty
// arrays are left out of the file.
struct fmt_mesh {
    std::vector<int32_t> positions;
    std::vector<uint16_t> indices;
    std::vector<int32_t> uvs;
    std::vector<int32_t> normals;
    std::vector<uint8_t> vertex_bytes;
    std::vector<zms_submesh> submeshes;
    std::vector<zms_tag> tags;
    int32_t scale = 65536;
    uint16_t version = 1;
};

// Header, then vertices, indices, uvs, normals, vertex bytes, submeshes, tags.
inline fmt_bytes fmt_zms_bytes(const fmt_mesh& m)
{
    const uint32_t V = (uint32_t)(m.positions.size() / 3);
    fmt_bytes b;
    fmt_text(b, "ZMS1", 4);
    fmt_u16(b, m.version);
    uint8_t flags = (m.uvs.empty() ? 0 : ZMS_HAS_UVS) | (m.normals.empty() ? 0 : ZMS_HAS_NORMALS) |
                    (m.vertex_bytes.empty() ? 0 : ZMS_HAS_VERTEX_BYTES);
    fmt_u8(b, flags);
    fmt_u8(b, 0);
    fmt_u16(b, V);
    fmt_u16(b, (uint32_t)m.indices.size());
    fmt_u16(b, (uint32_t)m.submeshes.size());
    fmt_u16(b, (uint32_t)m.tags.size());
    const size_t offsets = b.size();
    for (int i = 0; i < 6; i++)
        fmt_u32(b, 0);
    fmt_u32(b, (uint32_t)m.scale);
    fmt_u32(b, 0);
    fmt_put_u32(b, offsets, (uint32_t)b.size());
    for (int32_t v : m.positions)
        fmt_u32(b, (uint32_t)v);
    fmt_put_u32(b, offsets + 4, (uint32_t)b.size());
    for (uint16_t i : m.indices)
        fmt_u16(b, i);
    if (!m.uvs.empty()) {
        fmt_put_u32(b, offsets + 8, (uint32_t)b.size());
        for (int32_t v : m.uvs)
            fmt_u32(b, (uint32_t)v);
    }
    if (!m.normals.empty()) {
        fmt_put_u32(b, offsets + 12, (uint32_t)b.size());
        for (int32_t v : m.normals)
            fmt_u32(b, (uint32_t)v);
    }
    if (!m.vertex_bytes.empty()) {
        fmt_put_u32(b, offsets + 16, (uint32_t)b.size());
        for (uint8_t v : m.vertex_bytes)
            fmt_u8(b, v);
    }
    fmt_put_u32(b, offsets + 20, (uint32_t)b.size());
    for (const zms_submesh& s : m.submeshes) {
        fmt_u16(b, s.first_index);
        fmt_u16(b, s.index_count);
        fmt_u16(b, s.material);
        fmt_u16(b, s.reserved);
    }
    if (!m.tags.empty()) {
        fmt_put_u32(b, offsets + 28, (uint32_t)b.size());
        for (const zms_tag& t : m.tags) {
            fmt_text(b, t.name, ZMS_TAG_NAME);
            fmt_u16(b, t.vertex);
        }
    }
    return b;
}

struct fmt_clip {
    const char* name;          // up to 8 bytes are written
    uint16_t first_frame;
    uint16_t frame_count;
    uint8_t clip_byte;
};

// An animation as written: version 2 or 3, frames F x V x 3 16.16 values.
struct fmt_anim {
    int version = 3;
    int vertex_count = 0;
    std::vector<fmt_clip> clips;
    std::vector<int32_t> times;
    std::vector<int32_t> frames;
    std::vector<zms_tag> tags;
    std::vector<zan_event> events;   // written by version 3 only
};

// Header, clips, times and frames, then tags and events behind them.
inline fmt_bytes fmt_zan_bytes(const fmt_anim& a)
{
    fmt_bytes b;
    fmt_text(b, a.version == 2 ? "ZAN2" : "ZAN3", 4);
    fmt_u8(b, (uint32_t)a.clips.size());
    fmt_u8(b, (uint32_t)a.tags.size());
    fmt_u16(b, (uint32_t)a.times.size());
    fmt_u16(b, (uint32_t)a.vertex_count);
    const size_t tag_at = b.size();
    fmt_u32(b, 0);
    size_t event_at = 0;
    if (a.version != 2) {
        event_at = b.size();
        fmt_u32(b, 0);
        fmt_u16(b, (uint32_t)a.events.size());
    }
    for (const fmt_clip& c : a.clips) {
        fmt_text(b, c.name, 8);
        fmt_u16(b, c.first_frame);
        fmt_u16(b, c.frame_count);
        fmt_u8(b, c.clip_byte);
        fmt_u8(b, 0);
        fmt_u16(b, 0);
    }
    for (int32_t t : a.times)
        fmt_u32(b, (uint32_t)t);
    for (int32_t v : a.frames)
        fmt_u32(b, (uint32_t)v);
    if (!a.tags.empty()) {
        fmt_put_u32(b, tag_at, (uint32_t)b.size());
        for (const zms_tag& t : a.tags) {
            fmt_text(b, t.name, ZMS_TAG_NAME);
            fmt_u16(b, t.vertex);
        }
    }
    if (a.version != 2 && !a.events.empty()) {
        fmt_put_u32(b, event_at, (uint32_t)b.size());
        for (const zan_event& e : a.events) {
            fmt_u16(b, e.frame);
            fmt_u16(b, e.type);
            fmt_text(b, e.sound, ZAN_EVENT_NAME);
        }
    }
    return b;
}

// An unsigned 8-bit mono PCM WAV file.
inline fmt_bytes fmt_wav_bytes(const std::vector<uint8_t>& samples, uint32_t rate)
{
    fmt_bytes b;
    fmt_text(b, "RIFF", 4);
    fmt_u32(b, 36 + (uint32_t)samples.size());
    fmt_text(b, "WAVE", 4);
    fmt_text(b, "fmt ", 4);
    fmt_u32(b, 16);
    fmt_u16(b, 1);
    fmt_u16(b, 1);
    fmt_u32(b, rate);
    fmt_u32(b, rate);
    fmt_u16(b, 1);
    fmt_u16(b, 8);
    fmt_text(b, "data", 4);
    fmt_u32(b, (uint32_t)samples.size());
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
}
