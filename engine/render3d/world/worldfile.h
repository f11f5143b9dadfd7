// worldfile.h -- world files: the thirteen version magics read into the scene record, the
// world written back as ZWRC, and the load that brings in meshes, sounds, the clock and the
// compiled world.
#pragma once
#include <cstddef>
#include <cstdint>

struct scene_block;

constexpr int WORLD_ENTITY_ZWRD = 666;   // entity record bytes with every switch
constexpr int WORLD_ENTITY_ZWRC = 518;
constexpr size_t WORLD_FILE_MAX = 64u << 20;

// Switch bits of a version.
constexpr uint16_t WSW_O = 0x001;   // 8-byte pad after the entities
constexpr uint16_t WSW_A = 0x002;   // 148 trailing entity bytes
constexpr uint16_t WSW_B = 0x004;   // wheel mesh and vehicle tuning
constexpr uint16_t WSW_C = 0x008;   // five more emitter fields
constexpr uint16_t WSW_P = 0x010;   // markers
constexpr uint16_t WSW_L = 0x020;   // light colour class, entity probe height
constexpr uint16_t WSW_M = 0x040;   // material slots stored directly
constexpr uint16_t WSW_T = 0x080;   // time of day
constexpr uint16_t WSW_R = 0x100;   // rotations

// What a world file carries besides the scene record.
struct world_extra {
    uint16_t switches;
    int32_t sky_texture;            // legacy sky texture index, -1 none
    int32_t sprite_texture[512];    // legacy sprite texture and colour key
    int32_t sprite_key[512];
    int tod_read;                   // how many of the four clock values were read
    int32_t tod[4];                 // angle, speed, paused, enabled
    const uint8_t* foliage;         // FOLG payload inside the parsed bytes, null for none
    uint32_t foliage_size;
};

// Switches of a magic; -1 for a magic that is not a world file.
int world_version_switches(const uint8_t magic[4]);
// Bytes of one entity record under the switches.
int world_entity_size(uint16_t switches);
// Parses a whole world file into out (zeroed first); no asset is loaded. A light given a CONE
// record derives its cone direction and cosines from it; the others keep them zero. 0 when the
// magic is unknown or the file is cut short or inconsistent; out is then unspecified.
int world_parse(const uint8_t* data, size_t size, scene_block* out, world_extra* extra);
// Serialises the scene and the clock as a ZWRC file; 0 when memory ran out.
int world_serialise(const scene_block* scene, uint8_t** data, size_t* size);

int world_load(const char* path);
int world_save(const char* path);
