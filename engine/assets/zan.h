// zan.h -- vertex animations: ZAN files (versions '2' and '3') holding named clips over
// frames of vertex positions, tags and clip events, the ANIMS folder of a mesh, and global
// clip numbers across a mesh's animations.
#pragma once
#include <cstdint>

#include "engine/assets/mesh.h"

constexpr int ZAN_MAX_CLIPS = 8;
constexpr int ZAN_MAX_FRAMES = 512;
constexpr int ZAN_MAX_VERTICES = 4096;
constexpr int ZAN2_HEADER_SIZE = 14;
constexpr int ZAN3_HEADER_SIZE = 20;
constexpr int ZAN_CLIP_RECORD = 16;
constexpr int ZAN_EVENT_NAME = 12;
constexpr uint16_t ZAN_EVENT_SOUND = 1;

struct zan_clip {
    char name[8];             // at most 7 characters
    uint16_t first_frame;
    uint16_t frame_count;     // at least 2
    int32_t end_time;         // 16.16 time of the clip's last frame
    uint32_t clip_byte;       // byte 12 of the clip record, carried along
};

// A clip event, in files and in memory. The sound name fills all 12 bytes or ends at its
// first NUL: it is not always terminated.
struct zan_event {
    uint16_t frame;
    uint16_t type;            // ZAN_EVENT_SOUND plays the named sound; others are carried
    char sound[ZAN_EVENT_NAME];
};
static_assert(sizeof(zan_event) == 16, "event record is 16 bytes");

// One animation; all zero when empty.
struct zan_anim {
    zan_clip clips[ZAN_MAX_CLIPS];
    int32_t* frame_times;     // F 16.16 times from the start of the animation
    int32_t* frames;          // F x V x 3 16.16 positions
    zms_tag* tags;
    zan_event* events;
    uint16_t event_count;
    uint16_t clip_count;
    uint16_t frame_count;
    uint16_t vertex_count;
    uint8_t tag_count;
};

// Clears the record and loads the file; 0 leaves the record empty.
int zan_load(const char* path, zan_anim* anim);
// Releases the record's arrays and zeroes it; null does nothing.
void zan_free(zan_anim* anim);
// The event's sound name, terminated, in out.
void zan_event_name(const zan_event* event, char out[ZAN_EVENT_NAME + 1]);
int zan_find_clip(const zan_anim* anim, const char* name);   // -1 when none
// As mesh_find_tag, over the animation's tags.
int zan_find_tag(const zan_anim* anim, const char* name, zms_tag* out);
// Global clip n of the mesh to an animation and a clip; makes that animation active. 1 or 0.
int mesh_select_clip(zms_mesh* mesh, int n, int* anim_index, int* clip_index);
// Loads the ANIMS folder beside the mesh file, up to 8 animations whose vertex count matches.
int zms_load_anims(const char* path, zms_mesh* mesh);
