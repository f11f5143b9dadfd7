// anim.h -- node-animation and vertex-animation slots: slot i drives mesh instance i of the
// scene; the same track steps drive an entity's node and vertex tracks.
#pragma once
#include <cstdint>

#include "engine/assets/entity/ent.h"

struct scene_block;

constexpr int ANIM_SLOT_COUNT = 512;
constexpr uint16_t VANIM_NO_FRAME = 0xFFFF;

struct nodeanim_slot {
    const node_anim_clip* clip;
    int32_t state;
    int32_t mode;
    int32_t time;
    int32_t speed;
    int8_t dir;
    uint16_t key;
};

struct vanim_slot {
    int8_t clip;
    int32_t state;
    int32_t mode;
    int32_t time;
    int32_t speed;
    int8_t dir;
    uint16_t frame;
    int32_t blend_duration;
    int32_t blend_time;
};

int anim_slots_clear();

void nodeanim_play(uint32_t index, const node_anim_clip* clip, int32_t mode, int32_t speed);
void nodeanim_stop(uint32_t index, int reset);
void nodeanim_pause(uint32_t index);
void nodeanim_resume(uint32_t index);
int nodeanim_is_done(uint32_t index);
nodeanim_slot* nodeanim_get(uint32_t index);
void nodeanim_update(int32_t dt, scene_block* scene);
// One frame of a playing track: advance, bound by mode, find the key pair and pose.
void nodeanim_step(nodeanim_slot* slot, int32_t dt, vec4* position, mat4* rotation,
                   int32_t* scale);
// Advance a playhead by dt and bound it by the mode; shared by both kinds of track.
void anim_advance(int32_t* time, int8_t* dir, int32_t* state, int32_t mode, int32_t speed,
                  int32_t duration, int32_t dt);

void vanim_play(uint32_t index, int clip, int32_t mode, int32_t speed);
void vanim_play_trans(uint32_t index, int clip, int32_t mode, int32_t speed, int32_t duration,
                      scene_block* scene);
void vanim_stop(uint32_t index, int reset);
void vanim_pause(uint32_t index);
void vanim_resume(uint32_t index);
int vanim_is_done(uint32_t index);
vanim_slot* vanim_get(uint32_t index);
void vanim_update(int32_t dt, scene_block* scene);
int vanim_tag_position(uint32_t index, const char* tag, vec4* out, scene_block* scene);
// One frame of a vertex track on mesh; entity_rule picks the entities' event rule and voices.
void vanim_step(vanim_slot* slot, zms_mesh* mesh, const vec4* position, int32_t dt,
                int entity_rule);
// Copies the pose into the transition snapshot (allocated on first use); 0 when it cannot.
int vanim_snapshot(zms_mesh* mesh);
