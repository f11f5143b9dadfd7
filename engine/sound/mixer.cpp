// mixer.cpp -- the eight-voice mixer: per-voice gains from the listener, linear gain and
// filter glides across a block, retrigger tails, and conversion to 8-bit stream blocks.
// Everything here is 16.16 fixed point with 64-bit products.
#include "engine/sound/mixer.h"

#include <cstring>

#include "engine/math/fixed.h"
#include "engine/sound/sb.h"
#include "engine/video/camera.h"

struct mixer_voice_state {
    int32_t gain_l, gain_r;       // gains applied to the last mixed sample
    int32_t filter;               // low-pass coefficient applied last; 1.0 = none
    int32_t filter_target;
    // Filter output memory. During steady runs it holds the last raw sample instead, so a filter
    // that engages later starts from the current signal level.
    int32_t filter_y;
    // stopping makes the next block fade both gains to zero and then end the voice. flat skips
    // distance and direction and uses the volume alone. start_ramp shortens the fade-in of the
    // first block after a start.
    int32_t stopping, flat, start_ramp;
    const sound_sample* tail_sample;
    int64_t tail_pos;             // whole samples << 16 | fraction
    int32_t tail_step;
    int32_t tail_gain_l, tail_gain_r;
    int32_t tail_filter;
    int32_t tail_filter_y;
    int32_t tail_count;           // samples left, 0..128
    int32_t tail_loop;
};

// Output rate in frames per second, set by mixer_start. mixer_step falls back to 22050 if it is
// zero.
static uint32_t mixer_rate = 22050;
// Per-frame sums of every voice and tail on a signed 16-bit scale times the 16.16 gains. Only the
// first n entries are cleared and used for an n-frame block.
static int32_t mixer_acc_l[MIX_BLOCK_SAMPLES];
static int32_t mixer_acc_r[MIX_BLOCK_SAMPLES];
// Converted unsigned 8-bit output, left and right interleaved in stereo, with 0x80 as silence.
static uint8_t mixer_block[MIX_BLOCK_SAMPLES * 2];
// Counts the blocks that mixer_pump has handed to the stream.
static uint32_t mixer_sent;
static mixer_voice mixer_voices[MIXER_VOICES];
static mixer_voice_state mixer_states[MIXER_VOICES];

// Lower bound on an active low-pass coefficient in mixer_lowpass.
static const int32_t MIXER_MIN_FILTER = 1310; // 0.02

static int mixer_sample_empty(const sound_sample* s) {
    return s == nullptr || s->data == nullptr || s->length == 0;
}

// Zeroes everything, the tail included, then sets both filter coefficients to 1.0 so the voice
// plays unfiltered.
static void mixer_reset_state(mixer_voice_state* st) {
    memset(st, 0, sizeof *st);
    st->filter = FX_ONE;
    st->filter_target = FX_ONE;
}

// Source advance per output frame in 16.16: sample rate times pitch over output rate. An 11025 Hz
// sample at 22050 Hz output with pitch 1.0 gives 11025 x 65536 / 22050 = 32768, half a sample per
// frame. A zero sample rate counts as the output rate, and a pitch of zero or less counts as 1.0.
static int32_t mixer_step(const mixer_voice* v) {
    uint32_t out_rate = mixer_rate != 0 ? mixer_rate : 22050;
    uint32_t rate = wav_sample_rate(v->sample);
    if (rate == 0)
        rate = out_rate;
    int64_t p = v->pitch > 0 ? v->pitch : FX_ONE;
    int64_t step = (int64_t)rate * p / out_rate;
    // The floor of one fraction unit keeps the position moving, so a non-looping voice always
    // reaches its end.
    if (step < 1)
        step = 1;
    if (step > INT32_MAX)
        step = INT32_MAX;
    return (int32_t)step;
}

// Sample value at position pos (16.16) on a signed 16-bit scale, interpolated linearly.
static inline int32_t mixer_read(const sound_sample* s, int64_t pos, int loop) {
    uint64_t k = (uint64_t)(pos >> 16);
    int32_t f = (int32_t)(pos & 0xFFFF);
    uint32_t len = s->length;
    // Positions past the end read the last byte, and the neighbour wraps to the first byte only
    // when looping. For example, s0 = 200, s1 = 100, f = 0x8000 gives 72 x 256 + (-100 x 32768 >>
    // 8) = 18432 - 12800 = 5632, which is the value of byte 150 midway between them.
    int32_t s0 = k < len ? s->data[k] : s->data[len - 1];
    int32_t s1;
    if (k + 1 < len)
        s1 = s->data[k + 1];
    else
        s1 = loop ? s->data[0] : s0;
    // (s1 - s0) x 256 x f / 65536, floored, is (s1 - s0) x f >> 8.
    return (s0 - 128) * 256 + (((s1 - s0) * f) >> 8);
}

// Steady gains and no filter over `count` frames that all lie before the sample's last
// byte, so no end test is needed per frame. Returns the new position.
static int64_t mixer_run_steady(const uint8_t* data, int64_t pos, int32_t step, int count, int32_t gl,
                                int32_t gr, int stereo, int32_t* acc_l, int32_t* acc_r, int32_t* last_x) {
    // The last raw sample leaves through last_x, and it is unchanged when count is zero.
    int32_t x = *last_x;
    if (step == FX_ONE && (pos & 0xFFFF) == 0) {
        // The sample's own rate on a whole position: no interpolation.
        const uint8_t* p = data + (pos >> 16);
        for (int i = 0; i < count; i++) {
            x = (p[i] - 128) * 256;
            acc_l[i] = (int32_t)((uint32_t)acc_l[i] + (uint32_t)(int32_t)(((int64_t)gl * x) >> 16));
            if (stereo)
                acc_r[i] = (int32_t)((uint32_t)acc_r[i] + (uint32_t)(int32_t)(((int64_t)gr * x) >> 16));
        }
        *last_x = x;
        // Each frame advanced exactly one whole sample.
        return pos + (int64_t)count * FX_ONE;
    }
    // The caller guarantees every position stays below the last byte, so p[1] always lies inside
    // the sample and no clamping or wrapping is needed.
    if (stereo) {
        for (int i = 0; i < count; i++) {
            const uint8_t* p = data + (pos >> 16);
            int32_t f = (int32_t)(pos & 0xFFFF);
            x = (p[0] - 128) * 256 + (((p[1] - p[0]) * f) >> 8);
            acc_l[i] = (int32_t)((uint32_t)acc_l[i] + (uint32_t)(int32_t)(((int64_t)gl * x) >> 16));
            acc_r[i] = (int32_t)((uint32_t)acc_r[i] + (uint32_t)(int32_t)(((int64_t)gr * x) >> 16));
            pos += step;
        }
    } else {
        for (int i = 0; i < count; i++) {
            const uint8_t* p = data + (pos >> 16);
            int32_t f = (int32_t)(pos & 0xFFFF);
            x = (p[0] - 128) * 256 + (((p[1] - p[0]) * f) >> 8);
            acc_l[i] = (int32_t)((uint32_t)acc_l[i] + (uint32_t)(int32_t)(((int64_t)gl * x) >> 16));
            pos += step;
        }
    }
    *last_x = x;
    return pos;
}

// One-pole low-pass: y moves a fraction c of the way toward x each frame. A coefficient of 1.0 or
// more passes x through and resets the memory to it. With c = 0.5 (32768), y = 0 and x = 1000, y
// becomes 500.
static inline int32_t mixer_lowpass(int32_t x, int32_t c, int32_t* y) {
    if (c >= FX_ONE) {
        *y = x;
    } else {
        if (c < MIXER_MIN_FILTER)
            c = MIXER_MIN_FILTER;
        *y += (int32_t)(((int64_t)(x - *y) * c) >> 16);
    }
    return *y;
}

static int32_t mixer_mul(int32_t a, int32_t b) { return (int32_t)(((int64_t)a * b) >> 16); }

// Adds gain * x to an accumulator; absurd volumes wrap instead of overflowing.
static inline void mixer_add(int32_t* acc, int32_t gain, int32_t x) {
    *acc = (int32_t)((uint32_t)*acc + (uint32_t)(int32_t)(((int64_t)gain * x) >> 16));
}

// The emitter's distance from the listener. The squared length is summed in 64 bits: in
// 16.16 it passes 32 bits at about 181 units, and a far voice must come out silent.
static int32_t mixer_distance(const vec3* d) {
    uint64_t sq = 0;
    const int32_t c[3] = {d->x, d->y, d->z};
    for (int i = 0; i < 3; i++) {
        // The magnitude goes through unsigned arithmetic so INT32_MIN also squares correctly.
        uint64_t m = c[i] < 0 ? (uint64_t)0 - (uint64_t)(int64_t)c[i] : (uint64_t)c[i];
        sq += m * m;
    }
    // The squares of 16.16 values have 32 fraction bits, so their integer square root is again
    // 16.16. A root above INT32_MAX is clamped, so comparisons against max_dist see the voice as
    // far away.
    uint64_t root = fx_isqrt(sq);
    return root > (uint64_t)INT32_MAX ? INT32_MAX : (int32_t)root;
}

// Target gains of a voice for the next block.
static void mixer_gains(const mixer_voice* v, const mixer_voice_state* st, const engine_camera* listener,
                        int stereo, int32_t* left, int32_t* right) {
    // Both stay zero, silencing the voice, when it is positional and either there is no listener
    // or it lies at or beyond max_dist.
    int32_t gain = 0, pan = 0;
    if (st->flat) {
        gain = v->volume > 0 ? v->volume : 0;
    } else if (listener != nullptr) {
        vec3 d = {v->emitter.x - listener->position.x, v->emitter.y - listener->position.y,
                  v->emitter.z - listener->position.z};
        int32_t dist = mixer_distance(&d);
        if (dist < v->max_dist) {
            // Linear distance falloff: full volume up to min_dist, zero at max_dist. With min 10,
            // max 50 and distance 30, a = 20 / 40 = 0.5.
            int32_t a = FX_ONE;
            if (dist > v->min_dist)
                a = fx_div(v->max_dist - dist, v->max_dist - v->min_dist);
            int32_t front = FX_ONE;
            if (dist != 0) {
                vec3 u = {fx_div(d.x, dist), fx_div(d.y, dist), fx_div(d.z, dist)};
                // Direction weight is 0.75 plus a quarter of the cosine toward the listener's
                // forward: 1.0 straight ahead, 0.5 straight behind. The clamp keeps it at 0.5 or
                // above if rounding pushes the dot product below -1.
                front = FX_ONE * 3 / 4 + (vec3_dot(&listener->forward, &u) >> 2);
                if (front < FX_HALF)
                    front = FX_HALF;
                // Pan is the cosine toward the listener's right, from -1 (full left) to +1 (full
                // right).
                pan = fx_clamp(vec3_dot(&listener->right, &u), -FX_ONE, FX_ONE);
                // Inside min_dist, pan and direction weight are pulled toward centre and 1.0 in
                // proportion to dist / min_dist. A source passing through the listener therefore
                // does not jump from one side to the other.
                if (v->min_dist > 0 && dist < v->min_dist) {
                    int32_t k = fx_div(dist, v->min_dist);
                    pan = mixer_mul(pan, k);
                    front = FX_ONE + mixer_mul(front - FX_ONE, k);
                }
            }
            gain = mixer_mul(mixer_mul(v->volume, a), front);
            if (gain < 0)
                gain = 0;
        }
    }
    if (stereo) {
        // At centre pan each side gets half the gain. At pan +1 the left is zero and the right
        // gets the full gain. In mono the whole gain goes to the left accumulator.
        int32_t l = mixer_mul(gain, FX_ONE - pan) / 2;
        int32_t r = mixer_mul(gain, FX_ONE + pan) / 2;
        *left = l > 0 ? l : 0;
        *right = r > 0 ? r : 0;
    } else {
        *left = gain;
        *right = 0;
    }
}

// Plays up to n frames of the frozen retrigger tail into the start of the block. Its gains are
// scaled by tail_count / 128, so it fades linearly toward zero, with the first frame at full gain.
// A non-looping tail that reaches the end of its sample stops at once.
static void mixer_mix_tail(mixer_voice_state* st, int n, int stereo) {
    const sound_sample* s = st->tail_sample;
    if (mixer_sample_empty(s)) {
        st->tail_count = 0;
        return;
    }
    int64_t end = (int64_t)s->length << 16;
    int frames = st->tail_count < n ? st->tail_count : n;
    for (int i = 0; i < frames; i++) {
        if (st->tail_pos >= end) {
            if (!st->tail_loop) {
                st->tail_count = 0;
                return;
            }
            st->tail_pos %= end;
        }
        int32_t x = mixer_read(s, st->tail_pos, st->tail_loop);
        x = mixer_lowpass(x, st->tail_filter, &st->tail_filter_y);
        mixer_add(&mixer_acc_l[i], (int32_t)((int64_t)st->tail_gain_l * st->tail_count / MIX_TAIL_SAMPLES), x);
        if (stereo)
            mixer_add(&mixer_acc_r[i], (int32_t)((int64_t)st->tail_gain_r * st->tail_count / MIX_TAIL_SAMPLES), x);
        st->tail_pos += st->tail_step;
        st->tail_count--;
    }
}

// Marks the voice idle and rewinds it; gains and tail are left as they are.
static void mixer_end_voice(mixer_voice* v, mixer_voice_state* st) {
    v->active = 0;
    v->pos = 0;
    v->pos_frac = 0;
    st->stopping = 0;
}

// Mixes one block of a voice into the accumulators. Gains glide from the values reached last block
// to this block's targets, and the filter glides from its last coefficient to filter_target.
// Callers must pass a voice whose sample is not empty.
static void mixer_mix_voice(mixer_voice* v, mixer_voice_state* st, const engine_camera* listener, int n,
                            int stereo) {
    const sound_sample* s = v->sample;
    int32_t step = mixer_step(v);
    int32_t tl, tr;
    mixer_gains(v, st, listener, stereo, &tl, &tr);
    // Gains normally glide over the whole block. A fresh start glides over at most 64 frames, and
    // a stop fades to zero over at most 128.
    int ramp = n;
    if (st->start_ramp) {
        ramp = n < MIX_START_RAMP ? n : MIX_START_RAMP;
        st->start_ramp = 0;
    }
    if (st->stopping) {
        tl = tr = 0;
        ramp = n < MIX_STOP_FADE ? n : MIX_STOP_FADE;
    }
    int64_t end = (int64_t)s->length << 16;
    int64_t pos = ((int64_t)v->pos << 16) | v->pos_frac;

    // When nothing is audible now or next, the position still advances by n steps so the sound
    // keeps time. A voice being stopped ends here.
    if (tl == 0 && tr == 0 && st->gain_l <= 0 && st->gain_r <= 0) {
        // Silent: keep time without mixing.
        st->filter = st->filter_target;
        if (st->stopping) {
            mixer_end_voice(v, st);
            return;
        }
        pos += (int64_t)n * step;
        if (pos >= end) {
            if (!v->loop) {
                mixer_end_voice(v, st);
                return;
            }
            pos %= end;
        }
        v->pos = (uint32_t)(pos >> 16);
        v->pos_frac = (uint16_t)(pos & 0xFFFF);
        return;
    }

    // gl0, gr0 and f0 are where the glides start; dl, dr and df are their total changes over this
    // block.
    const int32_t gl0 = st->gain_l, gr0 = st->gain_r, f0 = st->filter;
    const int64_t dl = (int64_t)tl - gl0, dr = (int64_t)tr - gr0, df = (int64_t)st->filter_target - f0;
    // Only a block with no glide, no filter and no stop takes the fast path through
    // mixer_run_steady.
    const int steady = dl == 0 && dr == 0 && df == 0 && f0 >= FX_ONE && !st->stopping;
    const int64_t last_safe = end - FX_ONE; // positions below it have a following byte
    int32_t gl = gl0, gr = gr0, c = f0;
    for (int i = 0; i < n; i++) {
        if (steady && pos < last_safe) {
            // Counts the frames whose positions stay below last_safe. For example, last_safe =
            // 10.0, pos = 9.5 and step = 0.25 give (655360 - 1 - 622592) / 16384 + 1 = 2, covering
            // 9.5 and 9.75.
            int64_t run = (last_safe - 1 - pos) / step + 1;
            if (run > n - i)
                run = n - i;
            // The filter memory is passed as last_x so it follows the raw signal while the filter
            // is off.
            pos = mixer_run_steady(s->data, pos, step, (int)run, gl, gr, stereo, mixer_acc_l + i, mixer_acc_r + i,
                                   &st->filter_y);
            // One less than run, because the loop's own increment accounts for the last frame.
            i += (int)run - 1;
            continue;
        }
        // A non-looping voice ends mid-block and its gains are cleared, so a later retrigger makes
        // no tail from it. A looping voice wraps its position.
        if (pos >= end) {
            if (!v->loop) {
                mixer_end_voice(v, st);
                st->gain_l = st->gain_r = 0;
                return;
            }
            pos %= end;
        }
        // Frame i of the ramp reaches (i + 1) / ramp of the change, so the target is met exactly
        // on frame ramp - 1 and held after it.
        if (i < ramp) {
            if (dl != 0)
                gl = (int32_t)(gl0 + dl * (i + 1) / ramp);
            if (dr != 0)
                gr = (int32_t)(gr0 + dr * (i + 1) / ramp);
        } else {
            gl = tl;
            gr = tr;
        }
        // The filter glides over the whole block, whatever the ramp length.
        if (df != 0)
            c = (int32_t)(f0 + df * (i + 1) / n);
        // Reached values are stored every frame, so an early return leaves the state at the gains
        // actually played. The next block or a tail starts from them.
        st->gain_l = gl;
        st->gain_r = gr;
        st->filter = c;
        // A stopping voice ends on the first frame where its fade reaches zero.
        if (st->stopping && gl <= 0 && gr <= 0) {
            mixer_end_voice(v, st);
            return;
        }
        int32_t x = mixer_lowpass(mixer_read(s, pos, v->loop), c, &st->filter_y);
        mixer_add(&mixer_acc_l[i], gl, x);
        if (stereo)
            mixer_add(&mixer_acc_r[i], gr, x);
        pos += step;
    }
    v->pos = (uint32_t)(pos >> 16);
    v->pos_frac = (uint16_t)(pos & 0xFFFF);
}

// Fills the accumulators with up to 2048 frames; 0 when there is nothing to mix.
static int mixer_mix(const engine_camera* listener, int count, int stereo) {
    if (count <= 0)
        return 0;
    int n = count < MIX_BLOCK_SAMPLES ? count : MIX_BLOCK_SAMPLES;
    int any = 0;
    // Returns 0 without touching the accumulators when no voice is active and no tail is sounding,
    // so the caller can write plain silence.
    for (int i = 0; i < MIXER_VOICES && !any; i++)
        any = mixer_voices[i].active || mixer_states[i].tail_count > 0;
    if (!any)
        return 0;
    memset(mixer_acc_l, 0, sizeof(int32_t) * n);
    if (stereo)
        memset(mixer_acc_r, 0, sizeof(int32_t) * n);
    for (int i = 0; i < MIXER_VOICES; i++) {
        mixer_voice* v = &mixer_voices[i];
        mixer_voice_state* st = &mixer_states[i];
        // The tail is mixed before the voice, so a retriggered slot sounds both the old sound
        // fading out and the new one fading in over the same frames.
        if (st->tail_count > 0)
            mixer_mix_tail(st, n, stereo);
        if (v->active && !mixer_sample_empty(v->sample))
            mixer_mix_voice(v, st, listener, n, stereo);
    }
    return 1;
}

// Rounds the 16-bit-scale sum to an 8-bit step and passes magnitudes up to 96 unchanged. Larger
// ones are compressed along 96 + 31 x (m - 96) / (m - 65), which approaches 127: m = 127 gives 96
// + 961 / 62 = 111, and m = 200 gives 96 + 3224 / 135 = 119.
uint8_t mixer_convert(int32_t value) {
    int64_t a = value;
    int64_t c = a >= 0 ? (a + 128) >> 8 : (a - 128) >> 8;
    int64_t mag = c < 0 ? -c : c;
    if (mag <= 96)
        return (uint8_t)(128 + c);
    int64_t k = 96 + 31 * (mag - 96) / (mag - 65);
    if (k > 127)
        k = 127;
    return (uint8_t)(c > 0 ? 128 + k : 128 - k);
}

// Mixes n frames into the output block; returns the block's length in bytes.
static uint32_t mixer_fill_block(const engine_camera* listener, int n, int stereo) {
    // Two bytes per frame in stereo, one in mono.
    uint32_t bytes = (uint32_t)n * (stereo ? 2 : 1);
    if (!mixer_mix(listener, n, stereo)) {
        // Writes silence without converting anything.
        memset(mixer_block, 0x80, bytes);
        return bytes;
    }
    for (int i = 0; i < n; i++) {
        if (stereo) {
            mixer_block[2 * i] = mixer_convert(mixer_acc_l[i]);
            mixer_block[2 * i + 1] = mixer_convert(mixer_acc_r[i]);
        } else {
            mixer_block[i] = mixer_convert(mixer_acc_l[i]);
        }
    }
    return bytes;
}

// Clears every voice, state, tail and buffer, then opens the stream at the given rate, or 22050
// when it is zero. Returns the stream driver's result; the voices stay cleared even if it fails.
int mixer_start(uint16_t rate) {
    for (int i = 0; i < MIXER_VOICES; i++) {
        memset(&mixer_voices[i], 0, sizeof mixer_voices[i]);
        mixer_reset_state(&mixer_states[i]);
    }
    memset(mixer_acc_l, 0, sizeof mixer_acc_l);
    memset(mixer_acc_r, 0, sizeof mixer_acc_r);
    memset(mixer_block, 0x80, sizeof mixer_block);
    mixer_sent = 0;
    mixer_rate = rate != 0 ? rate : 22050;
    return sb_stream_start((uint16_t)mixer_rate);
}

// Stops the stream first, then silences every voice and discards the tails.
void mixer_stop() {
    sb_stream_stop();
    voice_stop_all();
}

// Sends one full 2048-frame block each time the stream reports a block due. With no listener
// nothing is mixed or sent. Stereo is re-read for each block so the layout matches the current
// stream mode.
void mixer_pump(const engine_camera* listener) {
    if (listener == nullptr)
        return;
    while (sb_stream_due()) {
        int stereo = sb_is_stereo();
        uint32_t bytes = mixer_fill_block(listener, MIX_BLOCK_SAMPLES, stereo);
        sb_stream_send(mixer_block, bytes);
        mixer_sent++;
    }
}

void mixer_render(const engine_camera* listener, int count) {
    if (count <= 0)
        return;
    mixer_fill_block(listener, count < MIX_BLOCK_SAMPLES ? count : MIX_BLOCK_SAMPLES, sb_is_stereo());
}

uint32_t mixer_blocks_sent() { return mixer_sent; }

const uint8_t* mixer_output_block() { return mixer_block; }

// Freezes the voice's current sound into the tail: position, step, reached gains and filter state.
// The tail fades it out over 128 samples while the slot starts something new. Any tail still
// playing is replaced.
static void mixer_make_tail(mixer_voice* v, mixer_voice_state* st) {
    st->tail_sample = v->sample;
    st->tail_pos = ((int64_t)v->pos << 16) | v->pos_frac;
    st->tail_step = mixer_step(v);
    st->tail_gain_l = st->gain_l;
    st->tail_gain_r = st->gain_r;
    st->tail_filter = st->filter;
    st->tail_filter_y = st->filter_y;
    st->tail_count = MIX_TAIL_SAMPLES;
    st->tail_loop = v->loop;
}

// Puts sample on the voice at whole sample pos; its gains start at zero and ramp in.
static void mixer_voice_begin(mixer_voice* v, mixer_voice_state* st, const sound_sample* sample, uint32_t pos,
                              int32_t volume, int32_t min_dist, int32_t max_dist, int loop) {
    v->sample = sample;
    v->pos = pos;
    v->pos_frac = 0;
    v->volume = volume;
    v->min_dist = min_dist;
    v->max_dist = max_dist;
    v->loop = loop;
    v->active = 1;
    // Gains start at zero so the first block fades the new sound in, and start_ramp limits that
    // fade to at most 64 frames. The filter memory is cleared.
    st->gain_l = st->gain_r = 0;
    st->filter_y = 0;
    st->stopping = 0;
    st->start_ramp = 1;
}

// Restarts the slot from the beginning of sample. A bad slot or an empty sample returns 0 and
// leaves the slot untouched. An audible old sound is kept as a tail.
int voice_play(int slot, const sound_sample* sample, const vec4* emitter, int32_t volume, int32_t min_dist,
               int32_t max_dist, int loop) {
    if (slot < 0 || slot >= MIXER_VOICES || mixer_sample_empty(sample))
        return 0;
    mixer_voice* v = &mixer_voices[slot];
    mixer_voice_state* st = &mixer_states[slot];
    // Only a voice with a gain above zero leaves a tail; a silent one is simply replaced.
    if (v->active && !mixer_sample_empty(v->sample) && (st->gain_l > 0 || st->gain_r > 0))
        mixer_make_tail(v, st);
    mixer_voice_begin(v, st, sample, 0, volume, min_dist, max_dist, loop);
    // A null emitter places the source at the origin.
    v->emitter = emitter ? *emitter : vec4{0, 0, 0, 0};
    v->pitch = FX_ONE;
    st->filter = st->filter_target = FX_ONE;
    st->flat = 0;
    return 1;
}

// An audible voice fades out over the next block and then ends; a silent one ends now.
void voice_stop(int slot) {
    if (slot < 0 || slot >= MIXER_VOICES || !mixer_voices[slot].active)
        return;
    mixer_voice_state* st = &mixer_states[slot];
    if (st->gain_l > 0 || st->gain_r > 0)
        st->stopping = 1;
    else
        mixer_end_voice(&mixer_voices[slot], st);
}

// Ends every voice immediately with no fade, and the state reset discards the tails too.
void voice_stop_all() {
    for (int i = 0; i < MIXER_VOICES; i++) {
        mixer_voices[i].active = 0;
        mixer_voices[i].pos = 0;
        mixer_voices[i].pos_frac = 0;
        mixer_reset_state(&mixer_states[i]);
    }
}

void voice_set_pos(int slot, const vec4* emitter) {
    if (slot < 0 || slot >= MIXER_VOICES || emitter == nullptr)
        return;
    mixer_voices[slot].emitter = *emitter;
}

void voice_set_params(int slot, int32_t volume, int32_t min_dist, int32_t max_dist, int loop) {
    if (slot < 0 || slot >= MIXER_VOICES)
        return;
    mixer_voice* v = &mixer_voices[slot];
    v->volume = volume;
    v->min_dist = min_dist;
    v->max_dist = max_dist;
    v->loop = loop;
}

void voice_set_positional(int slot, int flag) {
    if (slot < 0 || slot >= MIXER_VOICES)
        return;
    // A flag of zero makes the slot non-positional.
    mixer_states[slot].flat = flag == 0;
}

void voice_set_pitch(int slot, int32_t pitch) {
    if (slot < 0 || slot >= MIXER_VOICES)
        return;
    mixer_voices[slot].pitch = fx_clamp(pitch, 13107, 4 * FX_ONE); // 0.2 .. 4.0
}

void voice_set_filter(int slot, int32_t coefficient) {
    if (slot < 0 || slot >= MIXER_VOICES)
        return;
    // The new coefficient glides in over the next mixed block.
    mixer_states[slot].filter_target = fx_clamp(coefficient, 3276, FX_ONE); // 0.05 .. 1.0
}

// Changes the slot's sound but keeps its pitch, filter, emitter and positional mode. The same
// sample on an active voice only updates the parameters and cancels a pending stop, so playback
// continues without a break.
int voice_switch(int slot, const sound_sample* sample, int32_t volume, int32_t min_dist, int32_t max_dist,
                 int loop) {
    if (slot < 0 || slot >= MIXER_VOICES || mixer_sample_empty(sample))
        return 0;
    mixer_voice* v = &mixer_voices[slot];
    mixer_voice_state* st = &mixer_states[slot];
    if (v->active && v->sample == sample) {
        v->volume = volume;
        v->min_dist = min_dist;
        v->max_dist = max_dist;
        v->loop = loop;
        st->stopping = 0;
        return 1;
    }
    // An inactive slot starts the new sample at 0.
    uint32_t pos = 0;
    if (v->active && !mixer_sample_empty(v->sample)) {
        if (st->gain_l > 0 || st->gain_r > 0)
            mixer_make_tail(v, st);
        // The new start keeps the same fraction of the way through: old length 1000 at position
        // 250 becomes position 1000 in a new length of 4000. The modulo keeps the result inside
        // the new sample.
        pos = (uint32_t)((uint64_t)v->pos * sample->length / v->sample->length % sample->length);
    }
    mixer_voice_begin(v, st, sample, pos, volume, min_dist, max_dist, loop);
    return 1;
}

void voice_end_tail(int slot) {
    if (slot < 0 || slot >= MIXER_VOICES)
        return;
    mixer_states[slot].tail_count = 0;
    mixer_states[slot].tail_sample = nullptr;
}

int voice_tail_left(int slot, const sound_sample** sample) {
    if (slot < 0 || slot >= MIXER_VOICES)
        return 0;
    if (sample)
        *sample = mixer_states[slot].tail_sample;
    return mixer_states[slot].tail_count;
}

const mixer_voice* voice_get(int slot) {
    if (slot < 0 || slot >= MIXER_VOICES)
        return nullptr;
    return &mixer_voices[slot];
}
