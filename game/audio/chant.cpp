// chant.cpp -- the crowd director: picks the next stadium chant for voice 7 from the state,
// score, clock and pressure of the match, and ducks or follows the running chant's level.
#include "game/audio/chant.h"

#include "engine/math/flt.h"
#include "engine/sound/mixer.h"
#include "game/audio/bank.h"
#include "game/sim/match.h"

static const int ZV_CHANT_CELEBRATION = 6;
static const int ZV_CHANT_TENSE = 5;

// A chant without sample data or with zero length counts as empty, and every caller skips it
// rather than start voice 7 on nothing.
static int zv_chant_empty(const zv_sound_bank* bank, int c) {
    return bank->chants[c].data == nullptr || bank->chants[c].length == 0;
}

// True while voice 7 is playing anything, not only a chant started here.
static int zv_chant_busy() { return voice_get(ZV_MUSIC_VOICE)->active; }

// The chant c is already the one playing on voice 7.
static int zv_chant_running(const zv_sound_bank* bank, int c) {
    return bank->chant_active && bank->last_chant == c && zv_chant_busy();
}

// Gain as 16.16 fixed point: 0.5 becomes 32768.
static int32_t zv_chant_fx(float g) { return (int32_t)(g * 65536.0f); }

// Starts chant c at gain g and waits pause seconds before the next one may be chosen.
static void zv_chant_start(zv_sound_bank* bank, int c, float g, float pause) {
    // The emitter sits at the origin with w of 1.0 in 16.16, and positional mode is switched off
    // for voice 7 straight after starting it.
    const vec4 emitter = {0, 0, 0, 65536};
    voice_play(ZV_MUSIC_VOICE, &bank->chants[c], &emitter, zv_chant_fx(g), 10 * 65536, 100 * 65536, 0);
    voice_set_positional(ZV_MUSIC_VOICE, 0);
    // Recording the pick lets zv_chant_draw avoid repeating it and lets zv_chant_running recognise
    // it.
    bank->last_chant = c;
    bank->chant_active = 1;
    bank->chant_timer = pause;
}

static void zv_chant_level(float g) {
    voice_set_params(ZV_MUSIC_VOICE, zv_chant_fx(g), 10 * 65536, 100 * 65536, 0);
}

// Open play's chant volume (a fraction of full scale) and the excitement behind it.
static float zv_crowd_open_play_volume(const zv_match* m, float v, float* excitement) {
    const zv_team* home = &m->teams[0];
    // Home minus away goals sets the base excitement: 0.5 when level, 0.4 for a one-goal margin,
    // 0.15 for more.
    int d = m->teams[0].goals - m->teams[1].goals;
    float l = d == 0 ? 0.5f : (d == 1 || d == -1) ? 0.4f : 0.15f;
    if (m->clock >= 70.0f)
        l += (m->clock - 70.0f) * 0.0128f;
    if (m->period > 2 || m->state == ZV_STATE_PENALTY || m->state == ZV_STATE_SHOOTOUT)
        l += 0.35f;
    if (m->ball_y < 234.0f || m->ball_y > 930.0f)
        l += 0.2f;
    if (m->referee_mode)
        l += m->heat * 0.0025f;
    if (l > 1.0f)
        l = 1.0f;
    // Full attendance scales v by 0.72 + 0.36 = 1.08; an attendance of zero or less leaves v as it
    // is.
    float b = m->attendance_pct > 0 ? v * (0.72f + 0.0036f * (float)m->attendance_pct) : v;
    float h = home->rating >= 80 ? 0.08f : home->rating >= 70 ? 0.0f : -0.06f;
    // Example: v = 1, attendance 100, l = 0.5, home rating 75 (h = 0) gives 1.08 x 0.5 = 0.54,
    // inside the floor of 0.16v and the cap of 0.76.
    float g = b * (0.36f + 0.28f * l + h);
    if (g < 0.16f * v)
        g = 0.16f * v;
    if (g > 0.76f)
        g = 0.76f;
    *excitement = l;
    return g;
}

// Candidate chants for open play, repeats allowed; returns their count.
static int zv_chant_candidates(const zv_match* m, float l, int* out) {
    const zv_team* home = &m->teams[0];
    int d = m->teams[0].goals - m->teams[1].goals;
    int south_or_africa = home->confed == 1 || home->confed == 3;
    int n = 0;
    // Every branch yields at least three candidates, and out holds eight, enough for the six of
    // the largest branch.
    if (m->state == ZV_STATE_PENALTY || m->state == ZV_STATE_SHOOTOUT || l >= 0.72f) {
        out[n++] = 4;
        out[n++] = 7;
        out[n++] = (d < 0 || m->heat > 55.0f) ? 5 : 1;
    } else if (d < 2) {
        if (d < 0 || m->momentum < -0.26f) {
            // Listing chant 3 twice makes it the pick half the time before repeats are redrawn.
            out[n++] = 3;
            out[n++] = 3;
            out[n++] = 5;
            out[n++] = 4;
        } else {
            out[n++] = 0;
            out[n++] = 1;
            if (south_or_africa || home->club % 3 == 0)
                out[n++] = 2;
            if (home->rating > 75 || m->momentum > 0.22f)
                out[n++] = 7;
            if (m->momentum < -0.1f)
                out[n++] = 3;
            if (l >= 0.45f)
                out[n++] = 4;
        }
    } else {
        out[n++] = 6;
        out[n++] = 1;
        out[n++] = south_or_africa ? 2 : 7;
    }
    return n;
}

static int zv_chant_draw(const zv_sound_bank* bank, const int* candidates, int n) {
    // The upper 16 bits of the new noise state pick the index; n is never zero, so the modulo is
    // defined.
    int pick = candidates[(zv_audio_noise_step() >> 16) % (uint32_t)n];
    // A repeat of the last chant is drawn again, at most five more times.
    for (int tries = 0; tries < 5 && pick == bank->last_chant; tries++)
        pick = candidates[(zv_audio_noise_step() >> 16) % (uint32_t)n];
    return pick;
}

static void zv_crowd_open_play(zv_sound_bank* bank, const zv_match* m, float v, float dt) {
    float l;
    float g = zv_crowd_open_play_volume(m, v, &l);
    // While a chant plays its gain is reset on each call and the pause timer does not run.
    if (bank->chant_active && zv_chant_busy()) {
        zv_chant_level(g); // the running chant follows the excitement
        return;
    }
    bank->chant_active = 0;
    bank->chant_timer -= dt;
    if (bank->chant_timer > 0.0f)
        return;
    int candidates[8];
    int n = zv_chant_candidates(m, l, candidates);
    int pick = zv_chant_draw(bank, candidates, n);
    // An empty pick is retried after one second.
    if (zv_chant_empty(bank, pick)) {
        bank->chant_active = 0;
        bank->chant_timer = 1.0f;
        return;
    }
    // The more exciting, the shorter the pause after it.
    zv_chant_start(bank, pick, g, 0.95f - 0.7f * l);
}

void zv_crowd_update(const zv_match* m, float dt) {
    zv_sound_bank* bank = zv_audio_bank();
    // Chant gain follows the effects volume, so at or near zero effects volume the crowd stays
    // silent and its state is not touched.
    if (!zv_audio_live() || m == nullptr || !(bank->sfx_volume > 0.001f))
        return;
    float v = bank->sfx_volume;
    switch (m->state) {
    case ZV_STATE_OVER:
        if (bank->chant_active)
            voice_stop(ZV_MUSIC_VOICE);
        bank->chant_active = 0;
        bank->chant_timer = 0.35f;
        break;
    case ZV_STATE_CELEBRATION:
        // Only a celebration level above 1 starts the celebration chant, and not again while it is
        // still running.
        if (m->celebration_level > 1 && !zv_chant_empty(bank, ZV_CHANT_CELEBRATION) &&
            !zv_chant_running(bank, ZV_CHANT_CELEBRATION)) {
            zv_chant_start(bank, ZV_CHANT_CELEBRATION, flt_clamp(0.66f * v, 0.2f, 0.78f), 1.0f);
        }
        break;
    case ZV_STATE_WALKOUT: {
        const zv_team* home = &m->teams[0];
        // Home confederation 1 or 3 picks chant 2; otherwise a competition level below 2 picks 1
        // and any other picks 7; chant 0 stands in for an empty choice.
        int c = (home->confed == 1 || home->confed == 3) ? 2 : m->competition_level < 2 ? 1 : 7;
        if (zv_chant_empty(bank, c)) {
            c = 0;
            if (zv_chant_empty(bank, c))
                break;
        }
        if (!zv_chant_running(bank, c)) {
            float b = m->competition_level < 2 ? 0.46f : 0.58f;
            // As b is at least 0.46, the floor of 0.16v never wins for positive v; v = 1 at
            // competition level 2 gives 0.58.
            float g = b * v > 0.16f * v ? b * v : 0.16f * v;
            zv_chant_start(bank, c, g < 0.7f ? g : 0.7f, 0.8f);
        }
        break;
    }
    case ZV_STATE_STOPPAGE:
        // Call kinds 3 and 4 start the tense chant; any other stoppage only ducks a running chant
        // to 0.22v.
        if ((m->call_kind == 3 || m->call_kind == 4) && !zv_chant_empty(bank, ZV_CHANT_TENSE) &&
            !zv_chant_running(bank, ZV_CHANT_TENSE)) {
            zv_chant_start(bank, ZV_CHANT_TENSE, flt_clamp(0.56f * v, 0.18f, 0.68f), 0.85f);
            break;
        }
        if (bank->chant_active && zv_chant_busy())
            zv_chant_level(0.22f * v);
        break;
    case ZV_STATE_GOAL:
    case ZV_STATE_REPLAY:
    case ZV_STATE_VAR:
    case ZV_STATE_SUB_PAUSE:
        if (bank->chant_active && zv_chant_busy())
            zv_chant_level(0.14f * v);
        // Reset on every call, so once these states end open play waits 0.55 seconds before
        // choosing a chant.
        bank->chant_timer = 0.55f;
        break;
    default:
        zv_crowd_open_play(bank, m, v, dt);
        break;
    }
}

void zv_crowd_chant_stop() {
    zv_sound_bank* bank = zv_audio_bank();
    // The voice is stopped only when a chant was marked active, but the timer is reset either way.
    if (zv_audio_live() && bank->chant_active)
        voice_stop(ZV_MUSIC_VOICE);
    bank->chant_active = 0;
    bank->chant_timer = 0.35f;
}
