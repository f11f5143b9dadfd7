// mixer.h -- the eight-voice software mixer: 16.16 volumes, 3-D placement relative to a
// listener camera, fading tails on retrigger, blocks for the Sound Blaster stream.
#pragma once
#include <cstdint>

#include "engine/math/vecmat.h"
#include "engine/sound/wav.h"

struct engine_camera;

constexpr int MIXER_VOICES = 8;
constexpr int MIX_BLOCK_SAMPLES = 2048;
constexpr int MIX_TAIL_SAMPLES = 128;
constexpr int MIX_START_RAMP = 64;
constexpr int MIX_STOP_FADE = 128;

// A voice plays the record it was given; the record must outlive the voice. A record that
// becomes empty while it plays is skipped.
struct mixer_voice {
    const sound_sample* sample;
    vec4 emitter;      // source position, 16.16
    uint32_t pos;      // whole samples
    uint16_t pos_frac; // 1/65536 of a sample
    int32_t pitch;     // 16.16 speed factor
    int32_t volume;    // 16.16, 1.0 is full volume
    int32_t min_dist, max_dist;
    int32_t loop;
    int32_t active;
};

int mixer_start(uint16_t rate);
void mixer_stop();
void mixer_pump(const engine_camera* listener);
// Mixes and converts up to 2048 frames into the output block without sending them.
void mixer_render(const engine_camera* listener, int count);
uint32_t mixer_blocks_sent();
// The output block as last converted (left, right interleaved in stereo).
const uint8_t* mixer_output_block();
// One accumulator value to an output byte, compressing loud values towards the limits.
uint8_t mixer_convert(int32_t value);

int voice_play(int slot, const sound_sample* sample, const vec4* emitter, int32_t volume,
               int32_t min_dist, int32_t max_dist, int loop);
void voice_stop(int slot);
void voice_stop_all();
void voice_set_pos(int slot, const vec4* emitter);
void voice_set_params(int slot, int32_t volume, int32_t min_dist, int32_t max_dist, int loop);
void voice_set_positional(int slot, int flag);
void voice_set_pitch(int slot, int32_t pitch);
void voice_set_filter(int slot, int32_t coefficient);
int voice_switch(int slot, const sound_sample* sample, int32_t volume, int32_t min_dist,
                 int32_t max_dist, int loop);
// Ends the slot's fading tail at once, for owners about to free the sound it reads.
void voice_end_tail(int slot);
// Samples the slot's tail has left to play (0..128), and the record it reads when wanted.
int voice_tail_left(int slot, const sound_sample** sample);
// The voice record of a slot (null above 7); callers read `active` from it.
const mixer_voice* voice_get(int slot);
