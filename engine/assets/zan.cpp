// zan.cpp -- the ZAN vertex-animation loader, clip and tag look-ups, global clip numbers and
// the ANIMS folder of a mesh.
#include "engine/assets/zan.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/assets/assetio.h"
#include "engine/assets/entity/cache.h"
#include "engine/core/console.h"
#include "engine/math/fixed.h"
#include "platform/dos/dosfile.h"

// Releases the four buffers and zeroes the whole record, counts included, so a second call or a
// reuse finds nothing left to free; the record itself is not freed, which callers do when they
// allocated it.
void zan_free(zan_anim* anim)
{
    if (!anim)
        return;
    free(anim->frame_times);
    free(anim->frames);
    free(anim->tags);
    free(anim->events);
    memset(anim, 0, sizeof *anim);
}

// A read of zero bytes succeeds without touching the file; any other read succeeds only when every
// byte arrives.
static int zan_read(FILE* f, void* out, size_t size) { return size == 0 || fread(out, 1, size, f) == size; }

// Parses an open ZAN2 or ZAN3 file into anim. On a 0 return some buffers may already hang on anim,
// so the caller must release them with zan_free, as zan_load does.
static int zan_load_open(FILE* f, zan_anim* anim)
{
    long length = asset_file_length(f);
    uint8_t head[ZAN3_HEADER_SIZE] = {};
    if (length < ZAN2_HEADER_SIZE || !zan_read(f, head, ZAN2_HEADER_SIZE))
        return 0;
    int version;
    if (memcmp(head, "ZAN2", 4) == 0)
        version = 2;
    else if (memcmp(head, "ZAN3", 4) == 0)
        version = 3;
    else
        return 0;
    // Only a version-3 header continues with the event table's offset and count; for version 2 the
    // zeroed tail of head leaves both at 0.
    if (version == 3 && !zan_read(f, head + ZAN2_HEADER_SIZE, ZAN3_HEADER_SIZE - ZAN2_HEADER_SIZE))
        return 0;
    const int C = head[4];
    const int T = head[5];
    const int F = asset_u16(head + 6);
    const int V = asset_u16(head + 8);
    const uint32_t tag_offset = asset_u32(head + 10);
    const uint32_t event_offset = version == 3 ? asset_u32(head + 14) : 0;
    const int E = version == 3 ? asset_u16(head + 18) : 0;
    if (C < 1 || C > ZAN_MAX_CLIPS || F < 1 || F > ZAN_MAX_FRAMES || V < 1 || V > ZAN_MAX_VERTICES)
        return 0;
    const int header = version == 3 ? ZAN3_HEADER_SIZE : ZAN2_HEADER_SIZE;
    // Three 32-bit values per vertex per frame: 10 frames of 100 vertices take 12000 bytes.
    const uint64_t frames_bytes = (uint64_t)F * V * 12;
    // The clip records, times and frames follow the header; a file too short for them is
    // refused before the frames are allocated.
    if ((uint64_t)header + 16u * C + 4u * F + frames_bytes > (uint64_t)length)
        return 0;

    uint8_t clips[ZAN_MAX_CLIPS * ZAN_CLIP_RECORD];
    if (!zan_read(f, clips, (size_t)C * ZAN_CLIP_RECORD))
        return 0;
    // One scratch buffer serves both reads: the 4F bytes of frame times never exceed the 12FV
    // bytes of frames, since V is at least 1.
    uint8_t* bytes = (uint8_t*)malloc((size_t)frames_bytes);
    anim->frame_times = (int32_t*)malloc((size_t)F * 4);
    anim->frames = (int32_t*)malloc((size_t)frames_bytes);
    if (!bytes || !anim->frame_times || !anim->frames || !zan_read(f, bytes, (size_t)F * 4)) {
        free(bytes);
        return 0;
    }
    for (int i = 0; i < F; i++)
        anim->frame_times[i] = (int32_t)asset_u32(bytes + 4 * i);
    if (!zan_read(f, bytes, (size_t)frames_bytes)) {
        free(bytes);
        return 0;
    }
    for (uint64_t i = 0; i < frames_bytes / 4; i++)
        anim->frames[i] = (int32_t)asset_u32(bytes + 4 * i);
    free(bytes);

    anim->clip_count = (uint16_t)C;
    anim->tag_count = (uint8_t)T;
    anim->frame_count = (uint16_t)F;
    anim->vertex_count = (uint16_t)V;
    // Tags are read only when both count and offset are set; otherwise tag_count is forced to 0,
    // so tag look-ups skip the table.
    if (T && tag_offset) {
        // Example of the shift: with C=1, F=2, V=1 the frame data ends at 16+16+8+24 = 64 under a
        // 16-byte header, so an offset of 64 becomes 62.
        uint64_t offset = tag_offset;
        // Version-2 files written with a 16-byte header size in mind point 2 bytes late.
        if (version == 2 && offset == 16 + 16u * C + 4u * F + frames_bytes)
            offset = 14 + 16u * C + 4u * F + frames_bytes;
        // T comes from one header byte, so 255 records of 16 bytes is the most this buffer must
        // hold.
        uint8_t raw[255 * 16];
        if (offset + 16u * T > (uint64_t)length || fseek(f, (long)offset, SEEK_SET) != 0 ||
            !zan_read(f, raw, (size_t)T * 16))
            return 0;
        anim->tags = (zms_tag*)calloc((size_t)T, sizeof(zms_tag));
        if (!anim->tags)
            return 0;
        for (int i = 0; i < T; i++) {
            // The name field is copied as stored and may lack a terminator; zan_find_tag compares
            // it by field length. Each record's vertex sits in its last two bytes and must index a
            // vertex of the frames.
            memcpy(anim->tags[i].name, raw + 16 * i, ZMS_TAG_NAME);
            anim->tags[i].vertex = asset_u16(raw + 16 * i + 14);
            if (anim->tags[i].vertex >= V)
                return 0;
        }
    } else {
        anim->tag_count = 0;
    }
    // Only version 3 reaches this, as E is 0 otherwise. Each 16-byte record holds frame, type,
    // then the sound name; event_count is set only once all records are read.
    if (E && event_offset) {
        if ((uint64_t)event_offset + 16u * E > (uint64_t)length || fseek(f, (long)event_offset, SEEK_SET) != 0)
            return 0;
        bytes = (uint8_t*)malloc((size_t)E * 16);
        anim->events = (zan_event*)calloc((size_t)E, sizeof(zan_event));
        if (!bytes || !anim->events || !zan_read(f, bytes, (size_t)E * 16)) {
            free(bytes);
            return 0;
        }
        for (int i = 0; i < E; i++) {
            zan_event* e = &anim->events[i];
            e->frame = asset_u16(bytes + 16 * i);
            e->type = asset_u16(bytes + 16 * i + 2);
            memcpy(e->sound, bytes + 16 * i + 4, ZAN_EVENT_NAME);
        }
        free(bytes);
        anim->event_count = (uint16_t)E;
    }
    // Clip records: a 7-byte name, first frame at byte 8, frame count at 10, one byte kept at 12.
    // A clip with first 3 and count 4 needs at least 7 frames and ends at frame 6's time.
    for (int c = 0; c < C; c++) {
        const uint8_t* r = clips + ZAN_CLIP_RECORD * c;
        int first = asset_u16(r + 8);
        int count = asset_u16(r + 10);
        // Summed in 32 bits: a range that wraps 16 bits is refused.
        if (count < 2 || first + count > F)
            return 0;
        zan_clip* clip = &anim->clips[c];
        memcpy(clip->name, r, 7);
        clip->name[7] = 0;
        clip->first_frame = (uint16_t)first;
        clip->frame_count = (uint16_t)count;
        clip->end_time = anim->frame_times[first + count - 1];
        clip->clip_byte = r[12];
    }
    return 1;
}

// Clears anim before loading, so buffers it still held are not released here; pass an empty or
// freed record. A failed parse is undone with zan_free, leaving anim zeroed.
int zan_load(const char* path, zan_anim* anim)
{
    if (!anim)
        return 0;
    memset(anim, 0, sizeof *anim);
    FILE* f = path ? dos_fopen_seekable(path) : nullptr;
    if (!f)
        return 0;
    int ok = zan_load_open(f, anim);
    fclose(f);
    if (!ok)
        zan_free(anim);
    return ok;
}

// out must hold ZAN_EVENT_NAME + 1 bytes, since the stored field has no terminator of its own.
void zan_event_name(const zan_event* event, char out[ZAN_EVENT_NAME + 1])
{
    memcpy(out, event->sound, ZAN_EVENT_NAME);
    out[ZAN_EVENT_NAME] = 0;
}

int zan_find_clip(const zan_anim* anim, const char* name)
{
    if (!anim || !name || anim->clip_count == 0)
        return -1;
    for (int i = 0; i < anim->clip_count && i < ZAN_MAX_CLIPS; i++)
        if (asset_name_equal(anim->clips[i].name, name))
            return i;
    return -1;
}

// Copies the matching tag record into out; 1 when found, 0 otherwise with out untouched.
int zan_find_tag(const zan_anim* anim, const char* name, zms_tag* out)
{
    if (!anim || !name || !out || !anim->tags || anim->tag_count == 0)
        return 0;
    for (int i = 0; i < anim->tag_count; i++) {
        if (asset_field_equal(anim->tags[i].name, ZMS_TAG_NAME, name)) {
            *out = anim->tags[i];
            return 1;
        }
    }
    return 0;
}

// Maps a mesh-wide clip number to an animation and its clip by counting clips across the mesh's
// animations in order, an empty entry counting none. With animations of 3 and 5 clips, n = 4 gives
// animation 1, clip 1. A hit also makes that animation the active one; a miss changes nothing.
int mesh_select_clip(zms_mesh* mesh, int n, int* anim_index, int* clip_index)
{
    if (!mesh || n < 0 || mesh->zan_count == 0)
        return 0;
    int base = 0;
    for (int k = 0; k < mesh->zan_count && k < ZMS_MAX_ANIMS; k++) {
        int clips = mesh->zan[k] ? mesh->zan[k]->clip_count : 0;
        if (n < base + clips) {
            if (anim_index)
                *anim_index = k;
            if (clip_index)
                *clip_index = n - base;
            mesh->active_zan = mesh->zan[k];
            return 1;
        }
        base += clips;
    }
    return 0;
}

// Frees each animation's buffers and its record, then clears the count and the active pointer.
static void zms_release_anims(zms_mesh* mesh)
{
    for (int i = 0; i < mesh->zan_count && i < ZMS_MAX_ANIMS; i++) {
        zan_free(mesh->zan[i]);
        free(mesh->zan[i]);
        mesh->zan[i] = nullptr;
    }
    mesh->zan_count = 0;
    mesh->active_zan = nullptr;
}

// Loads every .ZAN in the ANIMS folder beside the mesh file, up to ZMS_MAX_ANIMS. Existing
// animations and pose buffers are released first, so a load that finds nothing leaves the mesh
// with none.
int zms_load_anims(const char* path, zms_mesh* mesh)
{
    if (!path || !mesh)
        return 0;
    char folder[128];
    const char* sep = strrchr(path, '\\');
    if (!sep)
        sep = strrchr(path, '/');
    // The folder keeps its trailing separator; a bare file name uses the current folder.
    if (sep) {
        size_t n = (size_t)(sep - path) + 1;
        if (n >= sizeof folder)
            return 0;
        memcpy(folder, path, n);
        folder[n] = 0;
    } else {
        strcpy(folder, ".\\");
    }
    char anim_folder[160];
    snprintf(anim_folder, sizeof anim_folder, "%sANIMS", folder);

    zms_release_anims(mesh);
    free(mesh->pose);
    free(mesh->pose_normals);
    free(mesh->trans_snapshot);
    free(mesh->anim_spare);
    mesh->pose = mesh->pose_normals = mesh->trans_snapshot = mesh->anim_spare = nullptr;

    char scan[192];
    snprintf(scan, sizeof scan, "%s\\*.ZAN", anim_folder);
    dos_find f;
    int more = dos_findfirst(scan, &f);
    if (!more)
        asset_name_unlisted(anim_folder, dos_find_error());
    for (; more && mesh->zan_count < ZMS_MAX_ANIMS; more = dos_findnext(&f)) {
        if (f.is_directory)
            continue;
        zan_anim* anim = (zan_anim*)calloc(1, sizeof(zan_anim));
        if (!anim)
            break;
        char file[512];
        snprintf(file, sizeof file, "%s\\%s", anim_folder, f.name);
        if (!zan_load(file, anim)) {
            console_print("ANIM: failed to parse %s", f.name);
            free(anim);
            continue;
        }
        // Sound events are cached before the vertex check, so a file rejected below still has its
        // sounds requested.
        for (int e = 0; e < anim->event_count; e++) {
            if (anim->events[e].type == ZAN_EVENT_SOUND) {
                char sound[ZAN_EVENT_NAME + 1];
                zan_event_name(&anim->events[e], sound);
                snd_cache_get(sound);
            }
        }
        // Frames carry one entry per vertex, so a file made for another vertex count cannot drive
        // this mesh.
        if (anim->vertex_count != mesh->vertex_count) {
            console_print("ANIM: %s rejected - verts %u != mesh %u", f.name, (unsigned)anim->vertex_count,
                          (unsigned)mesh->vertex_count);
            zan_free(anim);
            free(anim);
            continue;
        }
        mesh->zan[mesh->zan_count++] = anim;
    }
    dos_findclose(&f);
    if (mesh->zan_count == 0) {
        console_print("ANIM: no ZAN files loaded from %s", anim_folder);
        return 0;
    }
    const int V = mesh->vertex_count;
    // The pose starts as a copy of the mesh's vertices; if it cannot be allocated, the animations
    // just loaded are dropped too.
    mesh->pose = (vec4*)malloc((size_t)V * sizeof(vec4));
    if (!mesh->pose) {
        zms_release_anims(mesh);
        return 0;
    }
    for (int i = 0; i < V; i++)
        mesh->pose[i] = mesh->vertices[i];
    // Without mesh normals each pose normal starts as the fixed-point up vector; a failed
    // allocation here leaves pose_normals null while the load still succeeds.
    mesh->pose_normals = (vec4*)malloc((size_t)V * sizeof(vec4));
    for (int i = 0; mesh->pose_normals && i < V; i++)
        mesh->pose_normals[i] = mesh->normals ? mesh->normals[i] : vec4{0, FX_ONE, 0, 0};
    // The first animation loaded starts active until mesh_select_clip picks another.
    mesh->active_zan = mesh->zan[0];
    console_print("ANIM: loaded %u ZAN file(s) from %s", (unsigned)mesh->zan_count, anim_folder);
    return 1;
}
