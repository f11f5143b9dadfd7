// musicgen.cpp -- synthesises the game's menu music and stadium chants from its own code:
// nine looping guitar-led jazz tracks (ASSTS\SOUND\ZV_BGM0..8.WAV) and eight crowd chants
// (ZV_CH0..7.WAV), 8-bit unsigned mono PCM at 22050 Hz. Plucked strings are Karplus-Strong
// delay lines, voices are pulse sources through formant filters, the crowd is many detuned
// voices over filtered noise. Deterministic on every machine: the sound is built from + - * /
// and square roots only (own sine and exponential), so every run writes the same bytes.
// Each file is read back through the game's loader and the listener's checks (peaks,
// loudness, DC, loop seam, distinctness) are printed; any failure exits with 1.
//   musicgen [folder]     (default ASSTS\SOUND; the folder must exist)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/sound/wav.h"
#include "game/audio/bank.h"
#include "game/audio/music.h"
#include "platform/dos/dosfile.h"

// Every rate-dependent value below is derived from this rate: filter angles, pole coefficients and
// sample counts. The WAV header records it as well.
static const int MG_RATE = 22050;
// 92 s of samples (2,028,600) sizes every shared buffer. mg_render_track refuses a track whose
// loop would exceed it.
static const int MG_MAX_SAMPLES = 92 * MG_RATE;
static const double MG_PI = 3.14159265358979323846;

// ---------------------------------------------------------------------------------------
// Numbers: own sine and exponential so the output does not depend on the C library.

static double mg_floor(double x)
{
    // The cast truncates toward zero, so a negative non-integer comes out one too high and is
    // stepped down: -2.5 truncates to -2, then becomes -3. This holds only while x fits in a long
    // long.
    double t = (double)(long long)x;
    return t > x ? t - 1.0 : t;
}

static double mg_sin(double x)
{
    // k is the nearest whole number of turns, so subtracting k turns leaves x in -pi..pi: x = 7
    // gives k = 1, and x becomes 0.717.
    double k = mg_floor(x / (2.0 * MG_PI) + 0.5);
    x -= k * 2.0 * MG_PI; // -pi..pi
    // Folding with sin(pi - x) = sin(x) keeps x within -pi/2..pi/2, where the short series is
    // accurate: 2.5 becomes 0.642.
    if (x > MG_PI / 2)
        x = MG_PI - x;
    else if (x < -MG_PI / 2)
        x = -MG_PI - x;
    double x2 = x * x;
    // The Taylor series up to the x^13 term, in nested form. Each divisor is the next pair of
    // factorial factors: 6 = 2*3, 20 = 4*5, and so on up to 156 = 12*13.
    return x * (1 - x2 / 6 * (1 - x2 / 20 * (1 - x2 / 42 * (1 - x2 / 72 * (1 - x2 / 110 * (1 - x2 / 156))))));
}

// cos(x) = sin(x + pi/2), so cosine shares the sine's range reduction and accuracy.
static double mg_cos(double x) { return mg_sin(x + MG_PI / 2); }

static double mg_exp(double x)
{
    // Below -700 the result is under about 1e-304, close to the smallest double, so zero is
    // returned.
    if (x < -700)
        return 0.0;
    // x is split as k*ln2 + r with k rounded to the nearest integer. That leaves |r| at most half
    // of ln2, small enough for fifteen series terms to give e^r.
    double k = mg_floor(x / 0.69314718055994530942 + 0.5);
    double r = x - k * 0.69314718055994530942;
    double term = 1.0, sum = 1.0;
    for (int i = 1; i < 16; i++) {
        term *= r / i;
        sum += term;
    }
    int e = (int)k;
    // Multiplying by 2 or 0.5 is exact in binary floating point, so 2^k is applied without a
    // library call. For x = 1: k = 1, r = 0.307, e^r = 1.359, times 2 = 2.718.
    while (e > 0) {
        sum *= 2.0;
        e--;
    }
    while (e < 0) {
        sum *= 0.5;
        e++;
    }
    return sum;
}

// Equal-tempered pitch: note 69 is 440 Hz and every 12 notes double it, so 57 gives 220 Hz and 81
// gives 880 Hz.
static double mg_midi_hz(double note) { return 440.0 * mg_exp((note - 69.0) / 12.0 * 0.69314718055994530942); }

static double mg_tanh(double x)
{
    // Built on e^(-2|x|), which is at most 1. Large inputs therefore cannot overflow, and the
    // result stays within -1..1, with the sign restored afterwards.
    double e = mg_exp(-2.0 * (x < 0 ? -x : x));
    double t = (1 - e) / (1 + e);
    return x < 0 ? -t : t;
}

// The sequence generator: unsigned 32-bit arithmetic, one draw per use.
struct mg_rng {
    uint32_t state;
};

static uint32_t mg_next(mg_rng* r)
{
    // A linear congruential step. The unsigned product and sum wrap modulo 2^32, so a given seed
    // always yields the same sequence.
    r->state = r->state * 1664525u + 1013904223u;
    return r->state;
}

// The top 24 bits divided by 2^24 give a value in [0, 1) that never reaches 1. The low bits, which
// repeat soonest in this kind of generator, are dropped.
static double mg_unit(mg_rng* r) { return (double)(mg_next(r) >> 8) / 16777216.0; }     // 0..1
static double mg_signed(mg_rng* r) { return mg_unit(r) * 2.0 - 1.0; }                     // -1..1
// Top 24 bits modulo n, so n must be positive; for example, mg_pick(r, 5) - 2 yields -2..2.
static int mg_pick(mg_rng* r, int n) { return (int)((mg_next(r) >> 8) % (uint32_t)n); }

// ---------------------------------------------------------------------------------------
// Filters.

struct mg_biquad {
    // The coefficients are already divided by a0, so the difference equation in mg_bq needs no a0
    // term.
    double b0, b1, b2, a1, a2;
    // The last two inputs and outputs. A filter must start zeroed, as every caller does with = {}.
    double x1, x2, y1, y2;
};

// Band-pass with 0 dB at its centre.
static void mg_bandpass(mg_biquad* f, double hz, double q)
{
    // w is the centre frequency as an angle per sample (1000 Hz gives 0.285 rad). alpha sets the
    // width from q, and b0 = alpha/a0 gives unity gain at the centre.
    double w = 2 * MG_PI * hz / MG_RATE;
    double alpha = mg_sin(w) / (2 * q);
    double a0 = 1 + alpha;
    f->b0 = alpha / a0;
    f->b1 = 0;
    f->b2 = -alpha / a0;
    f->a1 = -2 * mg_cos(w) / a0;
    f->a2 = (1 - alpha) / a0;
}

static void mg_highpass(mg_biquad* f, double hz, double q)
{
    // b0 and b2 are (1 + cos w)/2 and b1 is twice that, negated, all divided by a0. This gives
    // zero gain at DC and unity at the top of the band.
    double w = 2 * MG_PI * hz / MG_RATE;
    double alpha = mg_sin(w) / (2 * q), c = mg_cos(w);
    double a0 = 1 + alpha;
    f->b0 = (1 + c) / 2 / a0;
    f->b1 = -(1 + c) / a0;
    f->b2 = (1 + c) / 2 / a0;
    f->a1 = -2 * c / a0;
    f->a2 = (1 - alpha) / a0;
}

static double mg_bq(mg_biquad* f, double x)
{
    // Direct form I: the output comes from the current input, two past inputs and two past
    // outputs, after which both histories shift by one.
    double y = f->b0 * x + f->b1 * f->x1 + f->b2 * f->x2 - f->a1 * f->y1 - f->a2 * f->y2;
    f->x2 = f->x1;
    f->x1 = x;
    f->y2 = f->y1;
    f->y1 = y;
    return y;
}

// One-pole low-pass coefficient for a corner frequency.
static double mg_pole(double hz) { return 1.0 - mg_exp(-2 * MG_PI * hz / MG_RATE); }

// ---------------------------------------------------------------------------------------
// Output buffers. Music is written circularly into a loop of mg_loop samples, so every note
// that rings past the end continues at the start and the loop has no seam.

static double mg_mix[MG_MAX_SAMPLES];
// mg_mix collects a whole track or chant. mg_bus holds one part or voice group before it is
// levelled and added. mg_wet takes the reverb output and later the rotated track.
static double mg_bus[MG_MAX_SAMPLES];
static double mg_wet[MG_MAX_SAMPLES];
// The file image: the header followed by the 8-bit samples, which the renderers write straight
// after the header space.
static uint8_t mg_file[WAV_HEADER_SIZE + MG_MAX_SAMPLES];
// The loop length in samples, set by mg_render_track. mg_add divides by it, so it must be set
// before any note is placed. The chant code indexes its buffers directly and never reads it.
static int mg_loop;

static void mg_add(double* bus, long long at, double v)
{
    // Positions wrap around the loop, including negative ones from early nudges: with a loop of
    // 1000, 1005 lands on 5 and -3 on 997.
    long long i = at % mg_loop;
    if (i < 0)
        i += mg_loop;
    bus[i] += v;
}

// A plucked string: a noise burst circulating in a tuned delay line with a linear-phase
// loss filter (one sample of delay whatever its darkness) and an all-pass for the fraction.
// After `hold` seconds the string is damped by the fretting hand.
struct mg_pluck_sound {
    double amp;
    double dark;   // 0 bright .. 0.25 darkest loop filter
    double decay;  // seconds for the string to fall by 1/e
    double tone;   // 0..1, brightness of the pick
    double hold;   // seconds before the damping
};

static void mg_pluck(double* bus, long long start, double note, const mg_pluck_sound* s, mg_rng* rng)
{
    static double line[4096];
    // The line holds n samples, the loss filter adds one more, and the all-pass supplies the
    // fractional rest of the period. At 440 Hz: period 50.11, n = 49, frac = 0.11, c = 0.80.
    double period = MG_RATE / mg_midi_hz(note);
    int n = (int)mg_floor(period - 1.1);
    // Notes whose line would be shorter than 2 or longer than 3999 samples are skipped without
    // sound.
    if (n < 2 || n >= 4000)
        return;
    double frac = period - 1.0 - n;
    double c = (1 - frac) / (1 + frac);
    // Excitation: low-passed noise with a pick-position notch, no DC.
    double lp = 0, mean = 0;
    // k runs from 0.1 to 0.95 with tone. It is the one-pole smoothing of the noise burst, so a
    // brighter pick keeps more high noise.
    double k = 0.1 + 0.85 * s->tone;
    for (int i = 0; i < n; i++) {
        lp += k * (mg_signed(rng) - lp);
        line[i] = lp;
    }
    // Subtracting 0.7 of the burst, shifted by about a seventh of its length, cuts the harmonics
    // that such a pick position would not excite. Indices wrap around the line.
    int pick = 1 + n / 7;
    double tmp[4096];
    for (int i = 0; i < n; i++)
        tmp[i] = line[i] - 0.7 * line[(i + pick) % n];
    for (int i = 0; i < n; i++)
        mean += tmp[i];
    mean /= n;
    // Starting the peak at 1e-9 keeps the division defined even if the burst came out silent.
    // Afterwards every burst has no mean and a peak of 1.
    double peak = 1e-9;
    for (int i = 0; i < n; i++) {
        line[i] = tmp[i] - mean;
        double a = line[i] < 0 ? -line[i] : line[i];
        if (a > peak)
            peak = a;
    }
    for (int i = 0; i < n; i++)
        line[i] /= peak;
    // Each trip through the line takes one period, so this per-trip gain makes the string fall by
    // 1/e after `decay` seconds. After the hold, the 35 ms gain takes over.
    double loss = mg_exp(-period / MG_RATE / s->decay);
    double damped = mg_exp(-period / MG_RATE / 0.035);
    int hold = (int)(s->hold * MG_RATE);
    // The note runs for its hold plus 0.3 s of damped release, cut at six decay times, by which
    // point the string is down to about 0.25%.
    int total = hold + (int)(0.3 * MG_RATE);
    int max_total = (int)(s->decay * 6 * MG_RATE);
    if (total > max_total)
        total = max_total;
    double a = s->dark, prev1 = 0, prev2 = 0, ap_x = 0, ap_y = 0;
    int pos = 0;
    for (int i = 0; i < total; i++) {
        double x = line[pos];
        // FIR [a, 1-2a, a] on the circulating samples
        double f = a * x + (1 - 2 * a) * prev1 + a * prev2;
        prev2 = prev1;
        prev1 = x;
        double g = i < hold ? loss : damped;
        // First-order all-pass: c times the input, plus the previous input, minus c times the
        // previous output. This adds the fractional delay that tunes the string.
        double y = c * (f * g) + ap_x - c * ap_y;
        ap_x = f * g;
        ap_y = y;
        line[pos] = y;
        pos = pos + 1 == n ? 0 : pos + 1;
        // A 40-sample fade-in (about 1.8 ms) softens the start. The sample written out is the
        // line's value before this step's filtering.
        double env = i < 40 ? i / 40.0 : 1.0;
        mg_add(bus, start + i, x * s->amp * env);
    }
}

// ---------------------------------------------------------------------------------------
// Harmony.

struct mg_quality {
    const char* name;
    int tones[6];  // intervals above the root, -1 ends
    int scale[8];  // the scale a line uses over it, -1 ends
};

// Tones above 11 are tensions (14 a ninth, 17 an eleventh, 21 a thirteenth), which mg_is_tone can
// leave out. The parser needs a name to match the chord text exactly.
static const mg_quality mg_qualities[] = {
    {"maj7", {0, 4, 7, 11, 14, -1}, {0, 2, 4, 7, 9, 11, -1, -1}},
    {"m7b5", {0, 3, 6, 10, -1, -1}, {0, 1, 3, 5, 6, 8, 10, -1}},
    {"m11", {0, 3, 7, 10, 14, 17}, {0, 2, 3, 5, 7, 9, 10, -1}},
    {"m7", {0, 3, 7, 10, 14, -1}, {0, 2, 3, 5, 7, 9, 10, -1}},
    {"m9", {0, 3, 7, 10, 14, -1}, {0, 2, 3, 5, 7, 9, 10, -1}},
    {"m6", {0, 3, 7, 9, 14, -1}, {0, 2, 3, 5, 7, 9, 11, -1}},
    {"7b9", {0, 4, 7, 10, 13, -1}, {0, 1, 4, 5, 7, 8, 10, -1}},
    {"7sus", {0, 5, 7, 10, 14, -1}, {0, 2, 5, 7, 9, 10, -1, -1}},
    {"13", {0, 4, 10, 14, 21, -1}, {0, 2, 4, 7, 9, 10, -1, -1}},
    {"7", {0, 4, 7, 10, 14, -1}, {0, 2, 4, 7, 9, 10, -1, -1}},
    {"6", {0, 4, 7, 9, 14, -1}, {0, 2, 4, 7, 9, -1, -1, -1}},
};

struct mg_chord {
    int root;       // pitch class
    const mg_quality* q;
    double beat;    // where it starts in the loop, in beats
    double beats;   // how long it lasts
};

// The parser stores at most 256 chords. mg_render_track refuses any progression whose count
// reaches that.
static const int MG_MAX_CHORDS = 256;
static mg_chord mg_chords[MG_MAX_CHORDS];
static int mg_chord_count;

static int mg_parse_root(const char** p)
{
    // Pitch classes for the letters A to G, counting C as 0. The caller has already checked that
    // the letter lies in A..G.
    static const int letters[7] = {9, 11, 0, 2, 4, 5, 7};
    int pc = letters[**p - 'A'];
    (*p)++;
    if (**p == 'b') {
        // A flat adds 11 instead of subtracting 1, so the sum stays positive before the modulo: Bb
        // gives 11 + 11 = 22, which is 10.
        pc += 11;
        (*p)++;
    } else if (**p == '#') {
        pc += 1;
        (*p)++;
    }
    return pc % 12;
}

// "Fmaj7 | Gm7 C7 | ..." : bars split by '|', chords in a bar share it evenly. The
// progression is laid `repeats` times into the loop.
static int mg_parse_progression(const char* text, int beats_per_bar, int repeats)
{
    // Returns the total bars over all repeats, or -1 for any of: a letter outside A..G, an unknown
    // quality, or more than four chords in one bar.
    mg_chord_count = 0;
    int bars = 0;
    for (int r = 0; r < repeats; r++) {
        const char* p = text;
        while (*p) {
            const char* bar_end = strchr(p, '|');
            if (!bar_end)
                bar_end = p + strlen(p);
            mg_chord in_bar[4];
            int count = 0;
            while (p < bar_end) {
                while (p < bar_end && *p == ' ')
                    p++;
                if (p >= bar_end)
                    break;
                if (*p < 'A' || *p > 'G' || count == 4)
                    return -1;
                mg_chord ch = {};
                ch.root = mg_parse_root(&p);
                const char* word_end = p;
                while (word_end < bar_end && *word_end != ' ')
                    word_end++;
                // Length and text must both match, so "m7" does not claim "m7b5" and "7" does not
                // claim "7b9".
                for (const mg_quality& q : mg_qualities)
                    if ((size_t)(word_end - p) == strlen(q.name) && strncmp(p, q.name, word_end - p) == 0)
                        ch.q = &q;
                if (!ch.q)
                    return -1;
                in_bar[count++] = ch;
                p = word_end;
            }
            for (int i = 0; i < count && mg_chord_count < MG_MAX_CHORDS; i++) {
                // Chords in a bar share it evenly. "Gm7 C7" as the seventh bar of a 4-beat
                // progression puts Gm7 at beat 24 and C7 at 26, two beats each.
                in_bar[i].beats = (double)beats_per_bar / count;
                in_bar[i].beat = bars * beats_per_bar + i * in_bar[i].beats;
                mg_chords[mg_chord_count++] = in_bar[i];
            }
            bars++;
            // Steps over the '|', or stops at the end of the text, so a last bar without a
            // trailing '|' is still read.
            p = *bar_end ? bar_end + 1 : bar_end;
        }
    }
    return bars;
}

static const mg_chord* mg_chord_at(double beat)
{
    // The parser stores chords in rising start order, so scanning backwards finds the last one
    // already started. The 1e-9 absorbs rounding in fractional starts. A beat before the first
    // chord gets the first chord.
    for (int i = mg_chord_count - 1; i >= 0; i--)
        if (beat >= mg_chords[i].beat - 1e-9)
            return &mg_chords[i];
    return &mg_chords[0];
}

static int mg_is_tone(const mg_chord* c, int note, int with_tensions)
{
    // The note's interval above the root, folded into 0..11; the double modulo keeps notes below
    // the root positive. F (65) over a D root (2) gives 3, the minor third.
    int pc = ((note - c->root) % 12 + 12) % 12;
    // Tensions count only when with_tensions is set. Without it, a ninth (14) is not a tone, even
    // though 14 % 12 = 2.
    for (int i = 0; i < 6 && c->q->tones[i] >= 0; i++)
        if (c->q->tones[i] % 12 == pc && (with_tensions || c->q->tones[i] < 12))
            return 1;
    return 0;
}

static int mg_in_scale(const mg_chord* c, int note)
{
    int pc = ((note - c->root) % 12 + 12) % 12;
    for (int i = 0; i < 8 && c->q->scale[i] >= 0; i++)
        if (c->q->scale[i] == pc)
            return 1;
    return 0;
}

// The chord tone (or scale note) nearest to `want`, preferring the given direction on ties.
static int mg_nearest(const mg_chord* c, int want, int tones_only)
{
    // At each distance the lower candidate is tried first, so a tie goes to the lower note.
    // Distance 0 returns `want` itself when it qualifies. Every quality lists 0, so a match is
    // found within 11.
    for (int d = 0; d < 12; d++) {
        int up = want + d, down = want - d;
        if (tones_only ? mg_is_tone(c, down, 1) : mg_in_scale(c, down))
            return down;
        if (tones_only ? mg_is_tone(c, up, 1) : mg_in_scale(c, up))
            return up;
    }
    return want;
}

// The next scale note from `from` in direction dir (+1/-1).
static int mg_scale_step(const mg_chord* c, int from, int dir)
{
    // Searches up to 11 semitones. If no scale note turns up, it moves one semitone.
    for (int d = 1; d < 12; d++)
        if (mg_in_scale(c, from + dir * d))
            return from + dir * d;
    return from + dir;
}

// ---------------------------------------------------------------------------------------
// The nine tracks.

enum { MG_COMP_SWING, MG_COMP_BOSSA, MG_COMP_PICKING, MG_COMP_BALLAD, MG_COMP_QUARTAL };
enum { MG_DRUMS_SWING, MG_DRUMS_BOSSA, MG_DRUMS_BALLAD, MG_DRUMS_WALTZ, MG_DRUMS_HUSH };
enum { MG_BASS_WALK, MG_BASS_TWO, MG_BASS_BOSSA };

// One track's recipe: tempo and metre; the progression and its repeats; the comping, drum and bass
// patterns; the lead's density, sound and register; part levels, reverb amount and seed.
struct mg_style {
    double bpm;
    int beats_per_bar;
    double swing;       // where the off-beat eighth falls inside the beat: 0.5 straight
    const char* progression;
    int repeats;
    int comp, drums, bass;
    double density;     // chance of a note on an eighth while soloing
    double head_density;
    double lead_tone, lead_dark, lead_decay;
    int lead_low, lead_high; // register of the line
    int octaves;        // the line doubled an octave down
    double comp_level, bass_level, drum_level, reverb;
    uint32_t seed;
};

// CANDLE GROOVE warm mid swing in F; CRIMSON CHORDS a heavy C-minor blues; GOLDEN NECKLINE a
// bright up-tempo Bb; GUITAR AFTERGLOW an Eb ballad; MOONLIGHT PICKINGS fingerpicked A minor;
// SAPPHIRE TOUCH cool modal D with quartal stabs; SILKY NIGHTS a G bossa; VELVET FRETS a soft
// Db swing in octaves; WHISPERS & WOOD a quiet E waltz.
static const mg_style mg_styles[ZV_MUSIC_TRACKS] = {
    {112, 4, 0.64, "Fmaj7 | Dm7 | Gm7 | C7 | Am7 | D7b9 | Gm7 C7 | Fmaj7", 3, MG_COMP_SWING,
     MG_DRUMS_SWING, MG_BASS_WALK, 0.62, 0.42, 0.45, 0.16, 1.4, 60, 79, 0, 0.55, 0.9, 0.45, 0.20, 101},
    {96, 4, 0.66, "Cm7 | Fm7 | Cm7 | Cm7 | Fm7 | Fm7 | Cm7 | Cm7 | Ab7 | G7b9 | Cm7 | Dm7b5 G7b9", 2,
     MG_COMP_SWING, MG_DRUMS_SWING, MG_BASS_WALK, 0.68, 0.45, 0.62, 0.10, 1.2, 58, 80, 0, 0.75, 1.0,
     0.5, 0.22, 202},
    {144, 4, 0.6, "Bbmaj7 G7 | Cm7 F7 | Dm7 G7 | Cm7 F7 | Fm7 Bb7 | Ebmaj7 Ab7 | Dm7 G7 | Cm7 F7", 4,
     MG_COMP_SWING, MG_DRUMS_SWING, MG_BASS_WALK, 0.8, 0.5, 0.75, 0.06, 1.0, 62, 84, 0, 0.5, 0.85,
     0.55, 0.16, 303},
    {72, 4, 0.58, "Ebmaj7 | Cm7 | Fm7 | Bb7sus Bb7 | Gm7 | C7b9 | Fm7 Bb7 | Ebmaj7", 2, MG_COMP_BALLAD,
     MG_DRUMS_BALLAD, MG_BASS_TWO, 0.42, 0.3, 0.35, 0.2, 2.2, 58, 77, 0, 0.6, 0.85, 0.35, 0.30, 404},
    {80, 4, 0.5, "Am9 | Dm9 | G13 | Cmaj7 | Fmaj7 | Bm7b5 | E7b9 | Am9", 2, MG_COMP_PICKING,
     MG_DRUMS_HUSH, MG_BASS_TWO, 0.36, 0.28, 0.55, 0.12, 2.0, 64, 81, 0, 0.7, 0.75, 0.3, 0.32, 505},
    {126, 4, 0.62, "Dm11 | Dm11 | Dm11 | Dm11 | Dm11 | Dm11 | Dm11 | Dm11 | Ebm11 | Ebm11 | Ebm11 | Ebm11 | Dm11 | Dm11 | Dm11 | Dm11",
     2, MG_COMP_QUARTAL, MG_DRUMS_SWING, MG_BASS_WALK, 0.6, 0.35, 0.6, 0.12, 1.3, 57, 81, 0, 0.6, 0.95,
     0.5, 0.24, 606},
    {100, 4, 0.5, "Gmaj7 | Gmaj7 | Am7 | D7 | Bm7 | E7b9 | Am7 | D7", 3, MG_COMP_BOSSA, MG_DRUMS_BOSSA,
     MG_BASS_BOSSA, 0.5, 0.34, 0.4, 0.18, 1.8, 59, 79, 0, 0.6, 0.85, 0.45, 0.26, 707},
    {104, 4, 0.66, "Dbmaj7 | Bbm7 | Ebm7 | Ab7 | Fm7 | Bb7b9 | Ebm7 Ab7 | Dbmaj7", 3, MG_COMP_SWING,
     MG_DRUMS_SWING, MG_BASS_WALK, 0.5, 0.36, 0.4, 0.18, 1.5, 61, 78, 1, 0.45, 0.9, 0.4, 0.22, 808},
    {120, 3, 0.6, "Emaj7 | C#m7 | F#m7 | B7 | G#m7 | C#7 | F#m7 | B7 | Amaj7 | Am6 | G#m7 | C#7b9 | F#m7 | B7 | Emaj7 | B7sus",
     2, MG_COMP_PICKING, MG_DRUMS_WALTZ, MG_BASS_TWO, 0.45, 0.36, 0.5, 0.14, 1.8, 62, 80, 0, 0.65, 0.8,
     0.35, 0.28, 909},
};

// 60 / bpm * rate: 112 bpm gives 11812.5 samples per beat.
static double mg_spb; // samples per beat
static double mg_swing;

// Samples from the loop start for a position in eighths.
static long long mg_at_eighth(int eighth, double nudge_s)
{
    // Integer division makes the beat whole, then an odd eighth lands `swing` of a beat later. At
    // swing 0.64 and 112 bpm, eighth 5 sits at 2.64 beats, which is 31185 samples.
    double beat = eighth / 2;
    double t = beat + ((eighth & 1) ? mg_swing : 0.0);
    return (long long)(t * mg_spb + nudge_s * MG_RATE);
}

static void mg_lead_note(double* bus, int eighth, int len_eighths, int note, double vel, const mg_style* st,
                         mg_rng* rng)
{
    // Amplitude follows velocity, and the pick brightens with it: velocities of 0.7 to 1.1 scale
    // lead_tone by 1.08 to 1.24.
    mg_pluck_sound s = {0.5 * vel, st->lead_dark, st->lead_decay, st->lead_tone * (0.8 + 0.4 * vel), 0};
    // The start wanders up to 4 ms either way. The string is damped at 92% of the span to the next
    // note, so it stops just before that note is plucked.
    long long start = mg_at_eighth(eighth, 0.004 * mg_signed(rng));
    long long end = mg_at_eighth(eighth + len_eighths, 0);
    s.hold = (double)(end - start) / MG_RATE * 0.92;
    mg_pluck(bus, start, note, &s, rng);
    // The octave double is 12 notes lower, 20 samples later, at 0.8 of the amplitude.
    if (st->octaves) {
        s.amp *= 0.8;
        mg_pluck(bus, start + 20, note - 12, &s, rng);
    }
}

// The lead: a head built from a two-bar motif refitted to each chord, then a denser solo.
static void mg_render_lead(const mg_style* st, int bars, mg_rng* rng)
{
    int epb = st->beats_per_bar * 2; // eighths per bar
    // The motif spans two bars of eighths: 16 in 4/4 and 12 in 3/4, so arrays of 16 fit either.
    // Its first eighth is always on, and its steps are -2..2.
    int motif_on[16], motif_len = 2 * epb;
    int motif_step[16];
    for (int i = 0; i < motif_len; i++) {
        motif_on[i] = mg_unit(rng) < st->head_density || i == 0;
        motif_step[i] = mg_pick(rng, 5) - 2;
    }
    // the motif ends on a held note
    for (int i = motif_len - 3; i < motif_len; i++)
        motif_on[i] = 0;
    int note = (st->lead_low + st->lead_high) / 2;
    // The first half of the bars plays the head; the second half solos.
    int half = bars / 2;
    int last_on = -1, last_note = 0;
    double last_vel = 0;
    for (int bar = 0; bar < bars; bar++) {
        int soloing = bar >= half;
        int phrase_bar = bar % 4;
        for (int e = 0; e < epb; e++) {
            int eighth = bar * epb + e;
            int on;
            int step;
            if (!soloing) {
                // Within each four-bar phrase, bars 0 and 1 play the two halves of the motif. Bar
                // 2 repeats the first half one step higher. Bar 3 plays random notes only in its
                // first half.
                int m = (phrase_bar % 2) * epb + e;
                on = phrase_bar < 3 ? motif_on[m] : (e < epb / 2 && mg_unit(rng) < st->head_density);
                step = motif_step[m] + (phrase_bar == 2 ? 1 : 0);
            } else {
                // The solo adds notes with `density` probability and always plays the downbeat.
                // The exception is the phrase's fourth bar, whose second half stays silent.
                on = mg_unit(rng) < st->density || (e == 0 && phrase_bar != 3);
                if (phrase_bar == 3 && e >= epb / 2)
                    on = 0; // breathe at the end of each four-bar phrase
                step = mg_unit(rng) < 0.7 ? (mg_unit(rng) < 0.55 ? 1 : -1) : mg_pick(rng, 7) - 3;
            }
            if (!on)
                continue;
            // Notes sound one behind. When a new note starts, the previous one is rendered, its
            // length now known to run up to this eighth.
            if (last_on >= 0)
                mg_lead_note(mg_bus, last_on, eighth - last_on, last_note, last_vel, st, rng);
            const mg_chord* c = mg_chord_at(eighth / 2.0);
            int strong = (e % 2) == 0;
            int want = note + step;
            // A step that would leave the register turns back by two semitones instead.
            if (want > st->lead_high)
                want = note - 2;
            if (want < st->lead_low)
                want = note + 2;
            // Downbeat eighths land on the nearest chord tone, tensions included. Off-beats move
            // one scale step in the step's direction, or to the nearest scale note when the step
            // is 0.
            if (strong)
                note = mg_nearest(c, want, 1);
            else if (step != 0)
                note = mg_scale_step(c, note, step > 0 ? 1 : -1);
            else
                note = mg_nearest(c, want, 0);
            // a chromatic approach into the next bar's chord now and then
            if (e == epb - 1 && mg_unit(rng) < 0.3) {
                // On the bar's last eighth, three times in ten, the note moves to a semitone
                // beside the next chord's nearest tone, approached from the current note's side.
                // From 60 towards 62 it becomes 61.
                const mg_chord* next = mg_chord_at((eighth + 1) / 2.0);
                int target = mg_nearest(next, note, 1);
                note = target + (target > note ? -1 : 1);
            }
            // an octave jump keeps the line in the guitar's register
            if (note > st->lead_high + 2)
                note -= 12;
            if (note < st->lead_low - 2)
                note += 12;
            last_on = eighth;
            last_note = note;
            // Velocity is 0.7 to 1.0, with 0.1 more on off-beat eighths.
            last_vel = 0.7 + 0.3 * mg_unit(rng) + ((e & 1) ? 0.1 : 0.0);
        }
    }
    // The last pending note is rendered after the loop, lasting at most four eighths, or less when
    // the loop ends sooner.
    if (last_on >= 0) {
        int end = bars * epb;
        mg_lead_note(mg_bus, last_on, end - last_on > 4 ? 4 : end - last_on, last_note, last_vel, st, rng);
    }
}

// A chord voicing in the guitar's middle register, closed around `centre`.
static int mg_voicing(const mg_chord* c, int centre, int with_root, int quartal, int* out)
{
    int n = 0;
    if (quartal) {
        // Quartal voicing: four notes, each three scale steps above the last, starting from the
        // scale note nearest seven semitones below the centre.
        int base = mg_nearest(c, centre - 7, 0);
        for (int i = 0; i < 4; i++) {
            out[n++] = base;
            base = mg_scale_step(c, mg_scale_step(c, mg_scale_step(c, base, 1), 1), 1);
        }
        return n;
    }
    for (int i = 0; i < 6 && c->q->tones[i] >= 0; i++) {
        int iv = c->q->tones[i];
        if (iv == 0 && !with_root)
            continue;
        if (iv == 7 && c->q->tones[4] >= 0 && n >= 3)
            continue; // the fifth goes when a tension takes its place
        int pc = (c->root + iv) % 12;
        // Each chord tone goes into the octave from centre - 6 to centre + 5: with centre 62, F
        // (5) becomes 56 + 9 = 65.
        int note = centre - 6 + ((pc - (centre - 6)) % 12 + 12) % 12;
        out[n++] = note;
        // Voicings stop at four notes. An insertion sort then puts them low to high, the order in
        // which mg_strum spreads them.
        if (n == 4)
            break;
    }
    for (int i = 1; i < n; i++)
        for (int j = i; j > 0 && out[j] < out[j - 1]; j--) {
            int t = out[j];
            out[j] = out[j - 1];
            out[j - 1] = t;
        }
    return n;
}

static void mg_strum(const mg_chord* c, long long at, double hold_s, double vel, const mg_style* st, int centre,
                     mg_rng* rng)
{
    int notes[6];
    // The root is voiced only in the ballad, and the quartal shape only for quartal comping.
    int n = mg_voicing(c, centre, st->comp == MG_COMP_BALLAD, st->comp == MG_COMP_QUARTAL, notes);
    // Strings follow each other 22 ms apart in the ballad and 9 ms apart otherwise, each with up
    // to 3 ms of random timing.
    double spread = (st->comp == MG_COMP_BALLAD ? 0.022 : 0.009) * MG_RATE;
    for (int i = 0; i < n; i++) {
        // Each string's amplitude is 0.28 times velocity times the style's comp level, with fixed
        // darkness, tone and decay, and it is damped after hold_s.
        mg_pluck_sound s = {0.28 * vel * st->comp_level, 0.2, 1.6, 0.3, hold_s};
        mg_pluck(mg_bus, at + (long long)(i * spread) + (long long)(0.003 * MG_RATE * mg_signed(rng)), notes[i], &s,
                 rng);
    }
}

static void mg_render_comp(const mg_style* st, int bars, mg_rng* rng)
{
    int bpb = st->beats_per_bar;
    double beat_s = mg_spb / MG_RATE;
    for (int bar = 0; bar < bars; bar++) {
        for (int beat = 0; beat < bpb; beat++) {
            double b = bar * bpb + beat;
            const mg_chord* c = mg_chord_at(b);
            int centre = 62;
            switch (st->comp) {
            case MG_COMP_SWING:
                // short stabs on two and four, an anticipation now and then
                if (beat % 2 == 1)
                    mg_strum(c, mg_at_eighth((int)b * 2, 0), beat_s * 0.35, 0.8 + 0.2 * mg_unit(rng), st, centre, rng);
                // The anticipation is voiced from the chord at the following beat and lands on the
                // off-beat eighth just before it.
                if (beat == bpb - 1 && mg_unit(rng) < 0.35)
                    mg_strum(mg_chord_at(b + 1), mg_at_eighth((int)b * 2 + 1, 0), beat_s * 0.5, 0.7, st, centre, rng);
                break;
            case MG_COMP_QUARTAL:
                // Quartal stabs fall on the downbeat of even bars, and with chance 0.6 on the
                // off-beat of beat three in odd bars, each ringing 1.4 beats.
                if ((bar % 2 == 0 && beat == 0) || (bar % 2 == 1 && beat == 2 && mg_unit(rng) < 0.6))
                    mg_strum(c, mg_at_eighth((int)b * 2 + (beat == 2 ? 1 : 0), 0), beat_s * 1.4, 0.9, st, 64, rng);
                break;
            case MG_COMP_BALLAD:
                // The ballad strums every downbeat. It strums beat three only when the chord
                // sounding there began in this bar, that is, its start lies less than 2.5 beats
                // back.
                if (beat == 0 || (beat == 2 && c->beat > b - 2.5))
                    mg_strum(c, mg_at_eighth((int)b * 2, 0), beat_s * (beat == 0 ? 1.9 : 1.8), beat == 0 ? 1.0 : 0.7,
                             st, 60, rng);
                break;
            case MG_COMP_BOSSA: {
                // the bossa guitar's two-bar pattern over eighths
                static const int pattern[16] = {1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0};
                for (int half = 0; half < 2; half++) {
                    // The index treats the pattern as two bars of eight eighths, with the bar's
                    // parity choosing the half, so it assumes four beats a bar.
                    int idx = (bar % 2) * 8 + beat * 2 + half;
                    if (pattern[idx])
                        mg_strum(mg_chord_at(b + 0.5 * half), mg_at_eighth((int)b * 2 + half, 0), beat_s * 0.4,
                                 0.75 + 0.15 * mg_unit(rng), st, 62, rng);
                }
                break;
            }
            case MG_COMP_PICKING: {
                // fingerpicked arpeggio on eighths, each note left to ring
                int notes[6];
                int n = mg_voicing(c, 60, 1, 0, notes);
                for (int half = 0; half < 2; half++) {
                    int step = beat * 2 + half;
                    // Eighth 0 plays the lowest note; the other eighths cycle through the notes
                    // above it: 1, 2, 3, 1, ...
                    int idx = step == 0 ? 0 : 1 + (step - 1) % (n - 1);
                    // Eighths 1, 2, 5 and 6, where step * 3 / 2 is odd, are each dropped with
                    // chance 0.3.
                    if (((step * 3) / 2) % 2 == 1 && mg_unit(rng) < 0.3)
                        continue;
                    mg_pluck_sound s = {0.24 * st->comp_level * (step == 0 ? 1.1 : 0.85), 0.16, 1.8, 0.35,
                                        beat_s * 1.6};
                    mg_pluck(mg_bus, mg_at_eighth((int)b * 2 + half, 0.004 * mg_signed(rng)), notes[idx], &s, rng);
                }
                break;
            }
            }
        }
    }
}

static int mg_bass_note(int pc, int near)
{
    // The pitch class is placed in the octave from near - 6 to near + 5, then folded into notes
    // 31..50: pitch class 0 near 38 gives 36.
    int n = near - 6 + ((pc - (near - 6)) % 12 + 12) % 12;
    while (n < 31)
        n += 12;
    while (n > 50)
        n -= 12;
    return n;
}

static void mg_bass_pluck(long long at, double hold_s, int note, double vel, const mg_style* st, mg_rng* rng)
{
    // The bass string is the darkest (0.25), with a dull pick (0.1) and a 1.1 s decay, scaled by
    // the style's bass level.
    mg_pluck_sound s = {0.9 * vel * st->bass_level, 0.25, 1.1, 0.1, hold_s};
    mg_pluck(mg_bus, at, note, &s, rng);
}

static void mg_render_bass(const mg_style* st, int bars, mg_rng* rng)
{
    int bpb = st->beats_per_bar;
    double beat_s = mg_spb / MG_RATE;
    // The current note carries from beat to beat, so each walking step starts where the last one
    // ended.
    int note = 40;
    for (int bar = 0; bar < bars; bar++) {
        for (int beat = 0; beat < bpb; beat++) {
            double b = bar * bpb + beat;
            const mg_chord* c = mg_chord_at(b);
            // The chord a beat ahead, wrapping to beat 0 past the loop end. That chord starts at
            // 0, so at the end it never counts as a change within the next beat.
            const mg_chord* next = mg_chord_at(b + 1 < bars * bpb ? b + 1 : 0);
            long long at = mg_at_eighth((int)b * 2, 0.002 * mg_signed(rng));
            int starts_chord = c->beat > b - 0.01;
            if (st->bass == MG_BASS_BOSSA) {
                if (beat == 0 || beat == 2) {
                    // Bossa bass plays the root on beat one and the fifth on beat three, each
                    // repeated softer on the off-beat of the following beat.
                    int n = mg_bass_note(beat == 0 ? c->root : (c->root + 7) % 12, 38);
                    mg_bass_pluck(at, beat_s * 1.4, n, 1.0, st, rng);
                    mg_bass_pluck(mg_at_eighth((int)b * 2 + 3, 0), beat_s * 0.45, n, 0.7, st, rng);
                }
                continue;
            }
            // The two-feel skips beats 2 and 4 in 4/4 unless a chord starts there. In 3/4 it drops
            // beats 2 and 3, each with chance one half.
            if (st->bass == MG_BASS_TWO && beat % 2 == 1 && !starts_chord && bpb == 4)
                continue;
            if (st->bass == MG_BASS_TWO && bpb == 3 && beat != 0 && mg_unit(rng) < 0.5)
                continue;
            int target;
            int next_change = next->beat > b + 0.01 && next->beat <= b + 1.01;
            // A new chord gets its root. When the chord changes on the next beat, seven times in
            // ten a semitone beside the next root leads in. Otherwise the line steps through the
            // scale, or jumps to a chord tone near three semitones away, heading down above 44 and
            // up below 36.
            if (starts_chord)
                target = mg_bass_note(c->root, note);
            else if (next_change && mg_unit(rng) < 0.7) {
                int root = mg_bass_note(next->root, note);
                target = root + (mg_unit(rng) < 0.5 ? 1 : -1); // chromatic approach
            } else {
                int dir = note > 44 ? -1 : (note < 36 ? 1 : (mg_unit(rng) < 0.5 ? 1 : -1));
                target = mg_unit(rng) < 0.6 ? mg_scale_step(c, note, dir) : mg_nearest(c, note + dir * 3, 1);
            }
            // One octave shift either way keeps the line within 31..50.
            if (target < 31)
                target += 12;
            if (target > 50)
                target -= 12;
            note = target;
            // The two-feel holds almost two beats in 4/4 and almost one in 3/4; walking notes hold
            // 0.9 of a beat.
            double hold = st->bass == MG_BASS_TWO ? beat_s * (bpb == 3 ? 0.95 : 1.9) : beat_s * 0.9;
            mg_bass_pluck(at, hold, note, beat == 0 ? 1.0 : 0.85, st, rng);
        }
    }
}

// Drums: brushes on the snare, a ride cymbal, the hi-hat foot, a feathered kick, a rim.
static void mg_noise_hit(long long at, double len_s, double decay_s, double amp, double lo_hz, double hi_hz,
                         mg_rng* rng)
{
    mg_biquad hp = {}, bp = {};
    // White noise is high-passed at lo_hz and band-passed at hi_hz. After a 30-sample attack it
    // falls by 1/e every decay_s, and it lasts len_s seconds.
    mg_highpass(&hp, lo_hz, 0.7);
    mg_bandpass(&bp, hi_hz, 0.6);
    int len = (int)(len_s * MG_RATE);
    double fall = mg_exp(-1.0 / (decay_s * MG_RATE));
    double env = 1.0;
    for (int i = 0; i < len; i++) {
        double attack = i < 30 ? i / 30.0 : 1.0;
        double x = mg_bq(&bp, mg_bq(&hp, mg_signed(rng)));
        mg_add(mg_bus, at + i, x * env * amp * attack);
        env *= fall;
    }
}

static void mg_ride(long long at, double amp, mg_rng* rng)
{
    // Six fixed partial frequencies, not whole multiples of one another, that make up the ring.
    static const double partials[6] = {2913, 3476, 4411, 5187, 6290, 7330};
    mg_biquad hp = {};
    mg_highpass(&hp, 5200, 0.7);
    int len = (int)(1.1 * MG_RATE);
    double fall = mg_exp(-1.0 / (0.45 * MG_RATE)), click = mg_exp(-1.0 / (0.012 * MG_RATE));
    double env = 1.0, cenv = 1.0;
    // inharmonic partials, the metallic ring, each a two-term sine recurrence
    double coef[6], now[6], before[6];
    for (int k = 0; k < 6; k++) {
        double w = 2 * MG_PI * partials[k] / MG_RATE;
        // Each partial comes from s[n+1] = 2cos(w)s[n] - s[n-1], with no sine call per sample.
        // With now = 0 and before = -sin(w), the first output is sin(w), then sin(2w), and so on.
        coef[k] = 2 * mg_cos(w);
        now[k] = 0;
        before[k] = -mg_sin(w);
    }
    for (int i = 0; i < len; i++) {
        double s = 0;
        for (int k = 0; k < 6; k++) {
            double next = coef[k] * now[k] - before[k];
            before[k] = now[k];
            now[k] = next;
            s += next;
        }
        // The partials enter at 0.05, beside noise with a 12 ms click on top of a 0.45 s body, all
        // high-passed at 5200 Hz.
        double x = mg_bq(&hp, s * 0.05 + mg_signed(rng) * (0.3 * env + 0.8 * cenv));
        mg_add(mg_bus, at + i, x * amp * env);
        env *= fall;
        cenv *= click;
    }
}

static void mg_kick(long long at, double amp)
{
    int len = (int)(0.25 * MG_RATE);
    double phase = 0;
    for (int i = 0; i < len; i++) {
        double t = (double)i / MG_RATE;
        // The pitch glides from 92 Hz to 52 Hz with a 30 ms time constant, while the level decays
        // over 90 ms after a 20-sample fade-in; 0.25 s in all.
        phase += (52 + 40 * mg_exp(-t / 0.03)) / MG_RATE;
        mg_add(mg_bus, at + i, mg_sin(2 * MG_PI * phase) * mg_exp(-t / 0.09) * amp * (i < 20 ? i / 20.0 : 1.0));
    }
}

static void mg_rim(long long at, double amp, mg_rng* rng)
{
    int len = (int)(0.06 * MG_RATE);
    for (int i = 0; i < len; i++) {
        double t = (double)i / MG_RATE;
        // Two tones at 1720 and 820 Hz decaying over 12 ms, plus a 4 ms burst of noise; 60 ms in
        // all.
        double tone = mg_sin(2 * MG_PI * 1720 * t) * 0.7 + mg_sin(2 * MG_PI * 820 * t) * 0.5;
        mg_add(mg_bus, at + i, (tone * mg_exp(-t / 0.012) + mg_signed(rng) * mg_exp(-t / 0.004)) * amp);
    }
}

// The brush circling on the snare: soft band-limited noise swelling once per beat.
static void mg_brush_swirl(double amp, int beats, int bpb, mg_rng* rng)
{
    mg_biquad hp = {}, bp = {};
    mg_highpass(&hp, 1800, 0.7);
    mg_bandpass(&bp, 4200, 0.5);
    // run one beat ahead so the filters have settled where the loop starts
    long long total = (long long)(beats * mg_spb);
    // Generation starts one beat before zero. Those early samples only warm the filters, taking
    // their swell from the matching place at the loop's end, and only positions from zero on are
    // written.
    long long warm = (long long)mg_spb;
    double swell = 0;
    for (long long i = -warm; i < total; i++) {
        // The swell is recomputed every 32 samples. It rises and falls once per beat between 0.35
        // and 1.0, and is scaled between 0.6 and 1.0 over the bar.
        if ((i & 31) == 0 || i == -warm) {
            double pos = (double)(i < 0 ? i + total : i) / mg_spb;
            double in_beat = pos - mg_floor(pos);
            double in_bar = pos - mg_floor(pos / bpb) * bpb;
            swell = (0.35 + 0.65 * mg_sin(MG_PI * in_beat)) * (0.8 + 0.2 * mg_cos(2 * MG_PI * in_bar / bpb));
        }
        double x = mg_bq(&bp, mg_bq(&hp, mg_signed(rng)));
        if (i >= 0)
            mg_add(mg_bus, i, x * swell * amp);
    }
}

static void mg_render_drums(const mg_style* st, int bars, mg_rng* rng)
{
    int bpb = st->beats_per_bar;
    double a = st->drum_level;
    int beats = bars * bpb;
    // The brush runs under every pattern at half the drum level, or a quarter in the hushed style.
    mg_brush_swirl(a * (st->drums == MG_DRUMS_HUSH ? 0.25 : 0.5), beats, bpb, rng);
    for (int b = 0; b < beats; b++) {
        int beat = b % bpb;
        // The on-beat and off-beat eighths each get their own random nudge of up to 2 ms.
        long long on = mg_at_eighth(b * 2, 0.002 * mg_signed(rng));
        long long off = mg_at_eighth(b * 2 + 1, 0.002 * mg_signed(rng));
        switch (st->drums) {
        case MG_DRUMS_SWING:
            // Swing pattern: the ride plays every beat, louder on two and four. Two and four also
            // get a skip note on the off-beat, a brush tap and the hi-hat foot. A soft kick falls
            // on every beat, and an off-beat ghost stroke with chance 0.12.
            mg_ride(on, a * (beat % 2 ? 0.55 : 0.45), rng);
            if (beat % 2 == 1) {
                mg_ride(off, a * 0.35, rng);
                mg_noise_hit(on, 0.12, 0.05, a * 1.6, 1200, 3500, rng);     // brush tap
                mg_noise_hit(on, 0.05, 0.012, a * 0.8, 6000, 8000, rng);   // hi-hat foot
            }
            mg_kick(on, a * 0.5);
            if (mg_unit(rng) < 0.12)
                mg_noise_hit(off, 0.08, 0.03, a * 0.9, 1200, 3000, rng);  // a ghost note
            break;
        case MG_DRUMS_BALLAD:
            // Ballad: ride on one and three, kick on one, long brush strokes on two and four.
            if (beat == 0 || beat == 2)
                mg_ride(on, a * 0.3, rng);
            if (beat == 0)
                mg_kick(on, a * 0.6);
            if (beat == 3 || beat == 1)
                mg_noise_hit(on, 0.25, 0.12, a * 1.3, 1000, 3000, rng);
            break;
        case MG_DRUMS_BOSSA: {
            static const int clave[16] = {1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0};
            for (int half = 0; half < 2; half++) {
                // Clave and brush run over two-bar cycles of eight eighths each; the index assumes
                // four beats a bar.
                int idx = ((b / bpb) % 2) * 8 + beat * 2 + half;
                long long at = half ? off : on;
                if (clave[idx])
                    mg_rim(at, a * 0.5, rng);
                mg_noise_hit(at, 0.07, 0.025, a * (half ? 0.55 : 0.85), 5000, 7500, rng); // brush eighths
            }
            if (beat == 0 || beat == 2)
                mg_kick(on, a * 0.7);
            break;
        }
        case MG_DRUMS_WALTZ:
            // Waltz: ride every beat, kick on one and a brush stroke on two and three, with an
            // occasional off-beat ride after three.
            mg_ride(on, a * (beat == 0 ? 0.5 : 0.35), rng);
            if (beat == 2 && mg_unit(rng) < 0.5)
                mg_ride(off, a * 0.25, rng);
            if (beat == 0)
                mg_kick(on, a * 0.6);
            else
                mg_noise_hit(on, 0.1, 0.04, a * 1.0, 1200, 3500, rng);
            break;
        case MG_DRUMS_HUSH:
            // Hush: kick on one, rim on three, and a faint high brush on every off-beat.
            if (beat == 0)
                mg_kick(on, a * 0.5);
            if (beat == 2)
                mg_rim(on, a * 0.3, rng);
            mg_noise_hit(off, 0.05, 0.02, a * 0.4, 6000, 8000, rng);
            break;
        }
    }
}

// A small room: four damped combs and two all-passes. Run over the input twice when it
// loops, so the tail of the end is already in the start.
static void mg_reverb(const double* in, double* out, int length, double room, double feedback, int looped)
{
    static const int comb_len[4] = {557, 593, 641, 677};
    static const int ap_len[2] = {278, 220};
    static double comb[4][2048], ap[2][1024];
    double store[4] = {};
    int cpos[4] = {}, apos[2] = {};
    int clen[4], alen[2];
    for (int k = 0; k < 4; k++) {
        // Line lengths scale with `room`. The static buffers hold 2048 and 1024 samples; the
        // largest room used here, 1.7, needs 1150 and 472.
        clen[k] = (int)(comb_len[k] * room);
        memset(comb[k], 0, sizeof comb[k]);
    }
    for (int k = 0; k < 2; k++) {
        alen[k] = (int)(ap_len[k] * room);
        memset(ap[k], 0, sizeof ap[k]);
    }
    // For a loop the input runs twice and only the second pass is kept, so the tail from the end
    // of the first pass already sounds at the start.
    int passes = looped ? 2 : 1;
    for (int p = 0; p < passes; p++) {
        for (int i = 0; i < length; i++) {
            double x = in[i] * 0.25;
            double s = 0;
            for (int k = 0; k < 4; k++) {
                double y = comb[k][cpos[k]];
                // A one-pole low-pass inside each comb's feedback dulls every repeat. The four
                // comb outputs are summed before the all-passes.
                store[k] = y * 0.6 + store[k] * 0.4;
                comb[k][cpos[k]] = x + store[k] * feedback;
                cpos[k] = cpos[k] + 1 == clen[k] ? 0 : cpos[k] + 1;
                s += y;
            }
            for (int k = 0; k < 2; k++) {
                double b = ap[k][apos[k]];
                // Each all-pass stores the input plus half of its held value, and passes on the
                // held value minus the input.
                ap[k][apos[k]] = s + b * 0.5;
                s = b - s;
                apos[k] = apos[k] + 1 == alen[k] ? 0 : apos[k] + 1;
            }
            if (p == passes - 1)
                out[i] = s;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Finishing: level, a soft ceiling, dither, bytes.

static const double MG_MUSIC_RMS = 0.15;  // about -16.5 dB of full scale
static const double MG_CHANT_RMS = 0.17;

static double mg_rms(const double* x, int n)
{
    double s = 0;
    for (int i = 0; i < n; i++)
        s += x[i] * x[i];
    // An empty range gives 0 instead of dividing by zero.
    return n > 0 ? sqrt(s / n) : 0;
}

// Scales to the target loudness; peaks above 0.6 bend smoothly towards 0.94.
static void mg_finish(double* x, int n, double target, uint8_t* out, mg_rng* rng)
{
    // The mean is removed first so the gain acts on the signal alone; n must be positive.
    double mean = 0;
    for (int i = 0; i < n; i++)
        mean += x[i];
    mean /= n;
    for (int i = 0; i < n; i++)
        x[i] -= mean;
    // The first gain hits the target RMS before any ceiling. Each of the three passes then
    // measures the RMS after the ceiling and scales the gain by the shortfall.
    double gain = target / (mg_rms(x, n) + 1e-12);
    for (int pass = 0; pass < 3; pass++) {
        // the ceiling lowers the loudness a little; correct for it
        double s = 0;
        for (int i = 0; i < n; i++) {
            double v = x[i] * gain, a = v < 0 ? -v : v;
            // Above 0.6 the level bends towards 0.94 without reaching it: 1.0 becomes 0.6 + 0.34 *
            // tanh(1.18) = 0.88.
            if (a > 0.6)
                a = 0.6 + 0.34 * mg_tanh((a - 0.6) / 0.34);
            s += a * a;
        }
        gain *= target / sqrt(s / n);
    }
    for (int i = 0; i < n; i++) {
        double v = x[i] * gain, a = v < 0 ? -v : v;
        if (a > 0.6)
            a = 0.6 + 0.34 * mg_tanh((a - 0.6) / 0.34);
        v = v < 0 ? -a : a;
        // The difference of two uniform draws gives triangular dither within half a step either
        // side.
        double dither = (mg_unit(rng) - mg_unit(rng)) * 0.5;
        double q = mg_floor(128.0 + v * 127.0 + dither + 0.5);
        // Clamping to 1..255 keeps the range symmetric about 128, and byte 0 never appears.
        out[i] = (uint8_t)(q < 1 ? 1 : (q > 255 ? 255 : q));
    }
}

// 1 when the track was rendered; 0 when its progression does not read or does not fit.
static int mg_render_track(int index, uint8_t* out, int* length)
{
    const mg_style* st = &mg_styles[index];
    // The seed is scaled by a large odd constant, so nearby seeds such as 101 and 202 start far
    // apart. The one generator then runs through all four parts in order, so the part order fixes
    // every draw.
    mg_rng rng = {st->seed * 2654435761u};
    int bars = mg_parse_progression(st->progression, st->beats_per_bar, st->repeats);
    mg_spb = 60.0 / st->bpm * MG_RATE;
    mg_swing = st->swing;
    // The loop is whole bars. CANDLE GROOVE's eight bars, three times at 112 bpm, give 24 * 4 *
    // 11812.5 = 1,134,000 samples, or 51.4 s.
    mg_loop = (int)(bars * st->beats_per_bar * mg_spb + 0.5);
    // mg_loop is computed before this check and is negative when parsing failed. Nothing uses it
    // unless the check passes.
    if (bars <= 0 || mg_chord_count >= MG_MAX_CHORDS || mg_loop > MG_MAX_SAMPLES) {
        fprintf(stderr, "musicgen: track %d: bad progression or too long\n", index);
        return 0;
    }
    memset(mg_mix, 0, sizeof(double) * mg_loop);
    // Each part is set to its share of the loudness, the guitar line on top.
    struct {
        void (*render)(const mg_style*, int, mg_rng*);
        double dark; // a gentle low-pass on the part, Hz
        double share;
    } parts[4] = {{mg_render_lead, 3800, 1.0},
                  {mg_render_comp, 3000, 0.8 * st->comp_level},
                  {mg_render_bass, 1500, 0.75 * st->bass_level},
                  {mg_render_drums, 0, 0.8 * st->drum_level}};
    for (auto& part : parts) {
        // Each part starts on a cleared bus, since every render function adds into mg_bus.
        memset(mg_bus, 0, sizeof(double) * mg_loop);
        part.render(st, bars, &rng);
        if (part.dark > 0) {
            double k = mg_pole(part.dark), y = 0;
            // Two passes, so the filter state at the loop start is what the loop's end leaves
            // behind and the loop stays seamless. Only the second pass is kept.
            for (int pass = 0; pass < 2; pass++)
                for (int i = 0; i < mg_loop; i++) {
                    y += k * (mg_bus[i] - y);
                    if (pass == 1)
                        mg_bus[i] = y;
                }
        }
        // Each part is levelled by its own RMS, so its share, not its notes' amplitudes, sets its
        // weight in the mix. The lead's share is 1.
        double gain = part.share / (mg_rms(mg_bus, mg_loop) + 1e-12);
        for (int i = 0; i < mg_loop; i++)
            mg_mix[i] += mg_bus[i] * gain;
    }
    // The reverb runs looped, so its tail crosses the loop point. It is added at the style's
    // reverb level.
    mg_reverb(mg_mix, mg_wet, mg_loop, 1.0, 0.78, 1);
    for (int i = 0; i < mg_loop; i++)
        mg_mix[i] += mg_wet[i] * st->reverb;
    // The file starts 10 to 40 ms before the first downbeat, where the wave steps least, so
    // the seam falls between notes.
    int lead_in = (int)(0.010 * MG_RATE), best = lead_in;
    double best_step = 1e9;
    for (int r = lead_in; r <= (int)(0.040 * MG_RATE); r++) {
        double step = fabs(mg_mix[mg_loop - r] - mg_mix[mg_loop - r - 1]);
        if (step < best_step) {
            best_step = step;
            best = r;
        }
    }
    // Rotating by `best` puts mix[loop - best] at sample 0. The loop stays circular, so the file's
    // end meets its start across the smallest step found.
    for (int i = 0; i < mg_loop; i++)
        mg_wet[i] = mg_mix[(i + mg_loop - best) % mg_loop];
    mg_finish(mg_wet, mg_loop, MG_MUSIC_RMS, out, &rng);
    *length = mg_loop;
    return 1;
}

// ---------------------------------------------------------------------------------------
// Chants.

struct mg_syllable {
    double beat, beats; // start and length in beats
    int note;           // MIDI note, 0 = shouted on the singer's own pitch, falling
    char vowel;         // a e i o u
    char onset;         // 0, 'h' breath, 'z' buzz, 'l' tongue, 'n' nasal
};

static const int MG_MAX_SYLLABLES = 48;

struct mg_chant {
    double bpm;
    double beats;                  // length of the phrase before the crowd fades
    mg_syllable syl[MG_MAX_SYLLABLES];
    int syllables;
    const char* claps;             // one character per eighth: 'x' a clap
    const char* drum;              // one character per eighth: 'X' big drum, 'x' smaller, 'r' roll
    int singers;
    double shout;                  // breath and brightness of the voices, 0..1
    double bed;                    // the crowd's murmur under the chant
    double swell;                  // how much the murmur rises with the chant
    double whistles;
    double glide;                  // semitones the whole chant rises over its length
    uint32_t seed;
};

// 0 sung "oh-e" for open play; 1 the walk-out clap-and-shout; 2 the slow scarf anthem of the
// walk-out; 3 the low drummed call when the side is behind; 4 the rising roar of the big
// moment; 5 the tense whistled drone of red cards and penalties; 6 the celebration's bouncing
// "la la"; 7 the grand drummed walk-out anthem.
static const mg_chant mg_chants[ZV_CHANTS] = {
    {124, 16,
     {{0, 1.5, 57, 'o', 'h'}, {1.5, 0.5, 55, 'e', 0}, {2, 1, 57, 'o', 0}, {3, 1, 55, 'e', 0},
      {4, 1, 57, 'o', 0}, {5, 2, 59, 'e', 0},
      {8, 1.5, 57, 'o', 'h'}, {9.5, 0.5, 55, 'e', 0}, {10, 1, 57, 'o', 0}, {11, 1, 54, 'e', 0},
      {12, 1, 52, 'o', 0}, {13, 2.5, 50, 'e', 0}},
     12, "............x.x.............x.x.", "", 40, 0.2, 0.5, 0.4, 0, 0, 1001},
    {132, 16,
     {{3, 0.6, 0, 'e', 'h'}, {7, 0.6, 0, 'e', 'h'}, {14, 0.5, 0, 'e', 'h'}, {15, 0.8, 0, 'e', 'h'}},
     4, "x.x.x...x.x.x...x.x.x.x.x.x.....", "X...X...X...X...X.X.X.X.X.X.X...", 44, 0.8, 0.55, 0.6, 0, 0, 1002},
    {90, 12,
     {{0, 2, 50, 'o', 'h'}, {2, 1, 54, 'a', 0}, {3, 1, 57, 'a', 0}, {4, 3, 55, 'o', 0},
      {7, 1, 54, 'e', 0}, {8, 1.5, 52, 'a', 0}, {9.5, 0.5, 54, 'a', 0}, {10, 2, 50, 'o', 0}},
     8, "", "", 48, 0.1, 0.45, 0.5, 0, 0, 1003},
    {116, 16,
     {{1, 0.5, 48, 'a', 'z'}, {1.5, 1, 45, 'o', 'n'}, {5, 0.5, 48, 'a', 'z'}, {5.5, 1, 45, 'o', 'n'},
      {9, 0.5, 48, 'a', 'z'}, {9.5, 1, 45, 'o', 'n'}, {13, 0.5, 50, 'a', 'z'}, {13.5, 2, 47, 'o', 'n'}},
     8, "", "X.X.....X.X.....X.X.....X.X.X.X.", 44, 0.55, 0.5, 0.5, 0, 0, 1004},
    {150, 12,
     {{0, 7.5, 45, 'o', 'h'}, {8, 1.5, 0, 'a', 'h'}, {10, 1.5, 0, 'e', 'h'}},
     3, "........x.x.x.x.x.x.x.x.", "rrrrrrrrrrrrrrrrX...X...", 48, 0.6, 0.7, 0.9, 0, 10, 1005},
    {72, 8,
     {{0, 3.5, 43, 'u', 0}, {4, 3.5, 44, 'u', 0}},
     2, "", "X...X...X.X.X.X.", 40, 0.3, 0.7, 0.7, 0.6, 1.5, 1006},
    {142, 16,
     {{0, 1, 60, 'a', 'l'}, {1, 0.5, 60, 'a', 'l'}, {1.5, 0.5, 60, 'a', 'l'}, {2, 1, 62, 'a', 'l'},
      {3, 1, 64, 'a', 'l'}, {4, 1, 62, 'a', 'l'}, {5, 1, 60, 'a', 'l'}, {6, 2, 57, 'a', 'l'},
      {8, 1, 60, 'a', 'l'}, {9, 0.5, 60, 'a', 'l'}, {9.5, 0.5, 60, 'a', 'l'}, {10, 1, 62, 'a', 'l'},
      {11, 1, 64, 'a', 'l'}, {12, 1, 65, 'a', 'l'}, {13, 1, 64, 'a', 'l'}, {14, 2, 60, 'e', 'h'}},
     16, "x.x.x.x.x.x.x.x.x.x.x.x.x.x.x.x.", "X.x.X.x.X.x.X.x.X.x.X.x.X.x.X.X.", 48, 0.35, 0.6, 0.6, 0, 0, 1007},
    {88, 12,
     {{0, 2, 45, 'o', 'h'}, {2, 1, 48, 'o', 0}, {3, 1, 52, 'o', 0}, {4, 3, 50, 'a', 0},
      {8, 1, 48, 'o', 0}, {9, 1, 47, 'o', 0}, {10, 2, 45, 'o', 0}},
     7, "", "X.......X.......X...X...", 52, 0.3, 0.5, 0.55, 0, 0, 1008},
};

struct mg_formants {
    // Three formant centre frequencies in Hz and their relative gains.
    double f[3];
    double gain[3];
};

static mg_formants mg_vowel(char v)
{
    // Vowels a, e, i and u have their own sets; any other character gets the 'o' set.
    switch (v) {
    case 'a': return {{730, 1090, 2440}, {1.0, 0.5, 0.18}};
    case 'e': return {{530, 1840, 2480}, {1.0, 0.45, 0.2}};
    case 'i': return {{300, 2250, 3000}, {1.0, 0.3, 0.18}};
    case 'u': return {{320, 800, 2240}, {1.0, 0.25, 0.06}};
    default: return {{570, 840, 2410}, {1.0, 0.45, 0.1}}; // o
    }
}

// One singer over the phrase. `babble` makes a talker: random vowels on a wandering pitch.
struct mg_singer {
    double detune;     // semitones off the note
    double octave;     // 0, -12 or +12
    double tract;      // formant scale: 1 for men, about 1.17 for women
    double lag;        // seconds behind the beat
    double amp;
    double far;        // low-pass pole for distance
    double speak;      // MIDI pitch of the shouting voice
};

static void mg_sing(const mg_chant* ch, const mg_singer* who, double* out, int length, int babble, double glide,
                    mg_rng* rng)
{
    // Samples per beat of the chant.
    double spb = 60.0 / ch->bpm * MG_RATE;
    mg_biquad form[3] = {};
    double pitch = who->speak, f_now[3] = {570, 840, 2410}, g_now[3] = {1, 0.4, 0.1};
    double amp_now = 0, phase = mg_unit(rng), lp = 0, jitter = 0, dt = 0;
    double vib_phase = mg_unit(rng), vib_rate = 4.5 + 1.5 * mg_unit(rng);
    // Breath noise mixed into the voice: 0.04 plus 0.3 of the chant's shout, so a shout of 0.8
    // gives 0.28.
    double breath = 0.04 + 0.3 * ch->shout;
    int cur = -1;
    double babble_next = 0, babble_note = who->speak;
    char babble_vowel = 'a';
    for (int i = 0; i < length; i++) {
        double t = (double)i / MG_RATE;
        // which syllable sounds now
        double target_amp = 0, target_note = pitch;
        char vowel = 'o';
        double onset_noise = 0;
        if (babble) {
            if (t >= babble_next) {
                // A talker changes word every 0.12 to 0.37 s: a random vowel within four semitones
                // of its speaking pitch, with a burst of onset noise.
                babble_next = t + 0.12 + 0.25 * mg_unit(rng);
                babble_note = who->speak + 4 * mg_signed(rng);
                babble_vowel = "aeiou"[mg_pick(rng, 5)];
                onset_noise = 1;
            }
            double in = (babble_next - t);
            // The word is loud until 40 ms before the next one, then drops to 0.1, leaving a short
            // gap between words.
            target_amp = in > 0.04 ? 0.6 : 0.1;
            target_note = babble_note;
            vowel = babble_vowel;
        } else {
            // Beat position after the singer's lag. A syllable sounds for the first 86% of its
            // length, leaving a gap before the next, and the last syllable that matches wins.
            double beat = (t - who->lag) * MG_RATE / spb;
            cur = -1;
            for (int s = 0; s < ch->syllables; s++)
                if (beat >= ch->syl[s].beat && beat < ch->syl[s].beat + ch->syl[s].beats * 0.86)
                    cur = s;
            if (cur >= 0) {
                const mg_syllable* s = &ch->syl[cur];
                double into = (beat - s->beat) * spb / MG_RATE;
                // The glide rises with the beat and reaches `glide` semitones at the phrase's end.
                double rise = glide * (beat / ch->beats);
                target_amp = s->note > 0 ? 1.0 : 1.7; // a shout carries over the singing
                // A shout starts four semitones above the speaking pitch and falls 9 semitones a
                // second.
                if (s->note > 0)
                    target_note = s->note + who->octave + who->detune + rise;
                else
                    target_note = who->speak + 4 - 9 * into + rise; // a shout falls away
                vowel = s->vowel;
                // 'h' and 'z' add noise for the first 60 ms. For the first 50 ms, 'l' drops the
                // level to 0.3 and 'n' turns the vowel to 'u'.
                if (s->onset && into < 0.06)
                    onset_noise = s->onset == 'h' ? 0.7 : (s->onset == 'z' ? 0.6 : 0.0);
                if (s->onset == 'l' && into < 0.05)
                    target_amp = 0.3; // the tongue stops the sound for a moment
                if (s->onset == 'n' && into < 0.05)
                    vowel = 'u';
            }
        }
        mg_formants fm = mg_vowel(vowel);
        // k is the rate of an 18 ms glide. Pitch follows at twice that rate; level rises at 1.3
        // times and falls at 1.6 times it, so notes slide instead of jumping.
        double k = 1.0 / (0.018 * MG_RATE);
        pitch += (target_note - pitch) * k * 2;
        amp_now += (target_amp - amp_now) * (target_amp > amp_now ? k * 1.3 : k * 1.6);
        // Every 32 samples the formants move halfway towards the vowel's, scaled by the singer's
        // tract, and the band-passes are retuned with Q 5, 7 and 9.
        if ((i & 31) == 0) {
            for (int f = 0; f < 3; f++) {
                f_now[f] += (fm.f[f] * who->tract - f_now[f]) * 0.5;
                g_now[f] += (fm.gain[f] - g_now[f]) * 0.5;
                mg_bandpass(&form[f], f_now[f], 5.0 + f * 2);
            }
        }
        // Vibrato of 0.12 semitone at 4.5 to 6 Hz, plus a slow random jitter of up to 0.3
        // semitone.
        vib_phase += vib_rate / MG_RATE;
        if (vib_phase >= 1)
            vib_phase -= 1;
        jitter += 0.02 * (mg_signed(rng) - jitter);
        if ((i & 15) == 0) // the pitch moves slowly: a new frequency every 16 samples
            dt = mg_midi_hz(pitch + 0.12 * mg_sin(2 * MG_PI * vib_phase) + 0.3 * jitter) / MG_RATE;
        phase += dt;
        if (phase >= 1)
            phase -= 1;
        // a saw with its step smoothed (poly-BLEP) so high voices do not fold back
        double saw = 2 * phase - 1;
        // Within one sample step of the wrap, a quadratic is subtracted from the saw. This rounds
        // off its jump so fewer harmonics fold back below the Nyquist limit.
        if (phase < dt) {
            double x = phase / dt;
            saw -= x + x - x * x - 1;
        } else if (phase > 1 - dt) {
            double x = (phase - 1) / dt;
            saw -= x * x + x + x + 1;
        }
        // The source mixes the saw with noise, shifted towards noise by the breath and by any
        // onset.
        double src = saw * (1 - breath) + mg_signed(rng) * (breath + onset_noise) * 1.2;
        double v = 0;
        for (int f = 0; f < 3; f++)
            v += mg_bq(&form[f], src) * g_now[f];
        // A one-pole low-pass at the singer's distance pole, then the singer's level.
        lp += who->far * (v - lp);
        out[i] += lp * amp_now * who->amp;
    }
}

static void mg_clap(double* out, int length, long long at, int clappers, double amp, mg_rng* rng)
{
    // Each clapper band-passes noise at 900 to 2300 Hz and starts between 2 ms early and 22 ms
    // late, at 0.6 to 1.0 of amp, for 50 ms. Samples outside the buffer are dropped.
    for (int c = 0; c < clappers; c++) {
        mg_biquad bp = {};
        mg_bandpass(&bp, 900 + 1400 * mg_unit(rng), 1.6);
        long long start = at + (long long)((0.012 * mg_signed(rng) + 0.01) * MG_RATE);
        int len = (int)(0.05 * MG_RATE);
        double a = amp * (0.6 + 0.4 * mg_unit(rng));
        for (int i = 0; i < len; i++) {
            long long j = start + i;
            double t = (double)i / MG_RATE;
            // three quick slaps and a short ring
            double env = t < 0.009 ? (mg_exp(-(t - mg_floor(t / 0.003) * 0.003) / 0.0008)) : mg_exp(-(t - 0.009) / 0.011);
            double v = mg_bq(&bp, mg_signed(rng)) * env * a;
            if (j >= 0 && j < length)
                out[j] += v;
        }
    }
}

static void mg_drum(double* out, int length, long long at, double amp, double low, mg_rng* rng)
{
    int len = (int)(0.6 * MG_RATE);
    double phase = 0, lp = 0;
    for (int i = 0; i < len && at + i < length; i++) {
        double t = (double)i / MG_RATE;
        // The pitch starts at 1.9 times `low` and falls to it with a 35 ms time constant. The body
        // decays over 220 ms, and a 10 ms burst of smoothed noise gives the hit.
        phase += (low + low * 0.9 * mg_exp(-t / 0.035)) / MG_RATE;
        lp += 0.25 * (mg_signed(rng) - lp);
        double v = mg_sin(2 * MG_PI * phase) * mg_exp(-t / 0.22) + lp * mg_exp(-t / 0.01) * 0.8;
        if (at + i >= 0)
            out[at + i] += v * amp * (i < 15 ? i / 15.0 : 1.0);
    }
}

static void mg_render_chant(int index, uint8_t* out, int* length)
{
    const mg_chant* ch = &mg_chants[index];
    mg_rng rng = {ch->seed * 2246822519u};
    double spb = 60.0 / ch->bpm * MG_RATE;
    double phrase_s = ch->beats * spb / MG_RATE;
    // The phrase plus 1.3 s of tail. Chant 0 (16 beats at 124 bpm) lasts 7.74 s, so n is about
    // 199,400 samples.
    int n = (int)((phrase_s + 1.3) * MG_RATE);
    memset(mg_mix, 0, sizeof(double) * n);
    memset(mg_bus, 0, sizeof(double) * n);
    // the singers
    for (int s = 0; s < ch->singers; s++) {
        mg_singer who;
        // A fifth of the singers are women: an octave up, with a formant scale of 1.17. Of the
        // men, 12% sing an octave down.
        int woman = mg_unit(&rng) < 0.2;
        who.detune = 0.25 * mg_signed(&rng);
        who.octave = woman ? 12 : (mg_unit(&rng) < 0.12 ? -12 : 0);
        who.tract = woman ? 1.17 : 0.95 + 0.1 * mg_unit(&rng);
        who.lag = 0.01 + 0.035 * mg_unit(&rng);
        who.amp = 0.5 + 0.5 * mg_unit(&rng);
        who.far = mg_pole(1500 + 4000 * mg_unit(&rng));
        who.speak = (woman ? 62 : 50) + 4 * mg_signed(&rng);
        mg_sing(ch, &who, mg_bus, n, 0, ch->glide, &rng);
    }
    // Scaling by 2.5 / sqrt(singers) keeps the chorus level roughly steady as the count changes,
    // since unrelated voices add in power: 40 singers get 0.40 each.
    for (int i = 0; i < n; i++)
        mg_mix[i] += mg_bus[i] * 2.5 / sqrt((double)ch->singers);
    // the murmur: talkers and a noise bed that swells with the chant
    memset(mg_bus, 0, sizeof(double) * n);
    for (int s = 0; s < 14; s++) {
        // Fourteen babbling talkers, fields in declaration order: no detune, octave or lag; a
        // formant scale of 0.95 to 1.15; level 0.4 to 1.0; a low-pass between 900 and 2400 Hz; a
        // speaking pitch of 48 to 60.
        mg_singer who = {0, 0, 0.95 + 0.2 * mg_unit(&rng), 0, 0.4 + 0.6 * mg_unit(&rng), mg_pole(900 + 1500 * mg_unit(&rng)),
                         48 + 12 * mg_unit(&rng)};
        mg_sing(ch, &who, mg_bus, n, 1, 0, &rng);
    }
    mg_biquad hp = {}, lo = {};
    mg_highpass(&hp, 180, 0.7);
    mg_bandpass(&lo, 700, 0.4);
    double drift = 0;
    for (int i = 0; i < n; i++) {
        drift += 0.0004 * (mg_signed(&rng) - drift);
        double noise = mg_bq(&lo, mg_bq(&hp, mg_signed(&rng)));
        double chant_env = (double)i / MG_RATE < phrase_s ? 1.0 : 0.0;
        // The bed sits at 0.55 of its level, rises by 0.45 times `swell` while the phrase lasts,
        // and wanders with a slow random drift.
        double level = ch->bed * 1.5 * (0.55 + 0.45 * chant_env * ch->swell + 3 * drift);
        mg_mix[i] += (noise * 0.6 + mg_bus[i] * 0.08) * level;
    }
    // whistles of derision
    for (int w = 0; w < 6 && ch->whistles > 0; w++) {
        // Up to six whistles, started at tenths of the phrase and lasting 0.6 to 1.8 s. Each sits
        // at 2100 to 3200 Hz, falls 200 Hz a second and wobbles at 6 Hz. Only chants with whistles
        // above 0 get them.
        double hz = 2100 + 1100 * mg_unit(&rng), ph = 0;
        double from = phrase_s * 0.1 * w, to = from + 0.6 + 1.2 * mg_unit(&rng);
        for (int i = (int)(from * MG_RATE); i < (int)(to * MG_RATE) && i < n; i++) {
            double t = (double)i / MG_RATE - from;
            double env = t < 0.05 ? t / 0.05 : (to - from - t < 0.1 ? (to - from - t) / 0.1 : 1.0);
            ph += (hz - 200 * t + 40 * mg_sin(2 * MG_PI * 6 * t)) / MG_RATE;
            ph -= mg_floor(ph);
            mg_mix[i] += mg_sin(2 * MG_PI * ph) * env * ch->whistles * 0.05;
        }
    }
    // claps and drums on eighths
    double eighth = spb / 2;
    // The patterns are read one character per eighth until their end; each 'x' is a clap by 20
    // people.
    for (int e = 0; ch->claps[e]; e++)
        if (ch->claps[e] == 'x')
            mg_clap(mg_mix, n, (long long)(e * eighth), 20, 0.55, &rng);
    for (int e = 0; ch->drum[e]; e++) {
        long long at = (long long)(e * eighth);
        if (ch->drum[e] == 'X')
            mg_drum(mg_mix, n, at, 0.3, 58, &rng);
        else if (ch->drum[e] == 'x')
            mg_drum(mg_mix, n, at, 0.18, 82, &rng);
        else if (ch->drum[e] == 'r') {
            // A roll gives two hits per eighth and gets louder as it goes: eighth 0 at 0.1, eighth
            // 15 at 0.38 of the level.
            double rise = 0.1 + 0.3 * e / 16.0;
            mg_drum(mg_mix, n, at, 0.3 * rise, 95, &rng);
            mg_drum(mg_mix, n, at + (long long)(eighth / 2), 0.25 * rise, 95, &rng);
        }
    }
    // the far stand throws the chant back a quarter of a second later, duller; then the
    // stadium's echo, then a fade so the chant ends on silence
    int slap = (int)(0.23 * MG_RATE);
    double dull = 0, k = mg_pole(1800);
    // mg_bus becomes the mix delayed by 0.23 s (5071 samples). Positions before that keep older
    // contents, and the next loop reads them as silence.
    for (int i = n - 1; i >= slap; i--)
        mg_bus[i] = mg_mix[i - slap];
    for (int i = 0; i < n; i++) {
        dull += k * ((i >= slap ? mg_bus[i] : 0.0) - dull);
        mg_mix[i] += 0.25 * dull;
    }
    // The chant reverb uses a larger room (1.7) and is not looped, since a chant ends instead of
    // repeating.
    mg_reverb(mg_mix, mg_wet, n, 1.7, 0.84, 0);
    for (int i = 0; i < n; i++)
        mg_mix[i] += mg_wet[i] * 0.45;
    // After an 80 ms fade-in, a linear fade runs from 0.2 s past the phrase to the last sample,
    // which reaches zero.
    double fade_from = phrase_s + 0.2;
    for (int i = 0; i < n; i++) {
        double t = (double)i / MG_RATE;
        double g = t < 0.08 ? t / 0.08 : 1.0;
        if (t > fade_from)
            g *= 1.0 - (t - fade_from) / ((double)n / MG_RATE - fade_from);
        mg_mix[i] *= g < 0 ? 0 : g;
    }
    mg_finish(mg_mix, n, MG_CHANT_RMS, out, &rng);
    // the first and last samples sit exactly on silence
    for (int i = 0; i < 64; i++) {
        // The outermost 64 bytes at each end ramp linearly towards 128, so samples 0 and n - 1 are
        // exactly 128.
        out[i] = (uint8_t)(128 + (out[i] - 128) * i / 64);
        out[n - 1 - i] = (uint8_t)(128 + (out[n - 1 - i] - 128) * i / 64);
    }
    *length = n;
}

// ---------------------------------------------------------------------------------------
// Files and the listener's checks.

static void mg_put_u32(uint8_t* p, uint32_t v)
{
    // Little-endian, as WAV requires.
    for (int i = 0; i < 4; i++)
        p[i] = (uint8_t)(v >> (8 * i));
}

static void mg_put_u16(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

// The canonical 44-byte header of 8-bit mono PCM at 22050 Hz.
static void mg_header(uint8_t* h, uint32_t length)
{
    memcpy(h, "RIFF", 4);
    // The RIFF size is the 36 header bytes after this field plus the data. The format chunk gives
    // PCM, one channel, 22050 Hz, a byte rate equal to the sample rate, block size 1 and 8 bits.
    mg_put_u32(h + 4, 36 + length);
    memcpy(h + 8, "WAVEfmt ", 8);
    mg_put_u32(h + 16, 16);
    mg_put_u16(h + 20, 1);
    mg_put_u16(h + 22, 1);
    mg_put_u32(h + 24, MG_RATE);
    mg_put_u32(h + 28, MG_RATE);
    mg_put_u16(h + 32, 1);
    mg_put_u16(h + 34, 8);
    memcpy(h + 36, "data", 4);
    mg_put_u32(h + 40, length);
}

static int mg_save(const char* folder, const char* name, int length)
{
    char path[DOS_PATH_MAX];
    snprintf(path, sizeof path, "%s\\%s", folder, name);
    mg_header(mg_file, (uint32_t)length);
    // The header goes in front of the samples already in mg_file. The file is then saved and read
    // back through the game's own loader.
    if (!dos_save_file(path, mg_file, (size_t)WAV_HEADER_SIZE + length)) {
        fprintf(stderr, "musicgen: cannot write %s (does the folder exist?)\n", path);
        return 0;
    }
    sound_sample back = {};
    if (!wav_load(path, &back)) {
        fprintf(stderr, "musicgen: %s does not load\n", path);
        return 0;
    }
    // The file counts as written only if the loader returns the same length, header bytes, sample
    // bytes and rate.
    int same = back.length == (uint32_t)length && memcmp(back.header, mg_file, WAV_HEADER_SIZE) == 0 &&
               memcmp(back.data, mg_file + WAV_HEADER_SIZE, length) == 0 && wav_sample_rate(&back) == MG_RATE;
    wav_free(&back);
    if (!same)
        fprintf(stderr, "musicgen: %s reads back different\n", path);
    return same;
}

static const int MG_BANDS = 20;
// 20 bands, 12 pitch classes, the onset rate and the tempo: 34 numbers.
static const int MG_PRINT_DIM = MG_BANDS + 12 + 2;

struct mg_measure {
    char name[16];
    double seconds, peak_db, rms_db, dc;
    double seam, step_p95, step_mean;
    double print[2][MG_PRINT_DIM]; // fingerprints of alternate blocks
};

// Zero-initialised as statics. mg_measure_file accumulates step_mean with +=, which relies on that
// zero start and on each entry being measured once.
static mg_measure mg_tracks[ZV_MUSIC_TRACKS], mg_chant_stats[ZV_CHANTS];

// Radix-2 FFT in place (measurement only).
static void mg_fft(double* re, double* im, int n)
{
    for (int i = 1, j = 0; i < n; i++) {
        // A bit-reversal permutation, then butterfly passes of doubling length; n must be a power
        // of two. Its library sin and cos affect only the measurements, not the written bytes.
        int bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) {
            double t = re[i];
            re[i] = re[j];
            re[j] = t;
            t = im[i];
            im[i] = im[j];
            im[j] = t;
        }
    }
    for (int len = 2; len <= n; len <<= 1) {
        double ang = -2 * MG_PI / len;
        for (int i = 0; i < n; i += len)
            for (int k = 0; k < len / 2; k++) {
                double wr = cos(ang * k), wi = sin(ang * k);
                double xr = re[i + k + len / 2] * wr - im[i + k + len / 2] * wi;
                double xi = re[i + k + len / 2] * wi + im[i + k + len / 2] * wr;
                re[i + k + len / 2] = re[i + k] - xr;
                im[i + k + len / 2] = im[i + k] - xi;
                re[i + k] += xr;
                im[i + k] += xi;
            }
    }
}

// The beat: the lag (60 to 200 per minute) at which the rise of loudness in 256-sample
// steps best repeats.
static double mg_tempo(const uint8_t* x, int n)
{
    static double flux[MG_MAX_SAMPLES / 256 + 1];
    // 256-sample frames. Each frame's energy is the root of its summed squared sample-to-sample
    // steps, which weights the highs. The flux is the rise of that energy over the previous frame.
    int frames = n / 256;
    double prev = 0;
    for (int f = 0; f < frames; f++) {
        double e = 0;
        for (int i = f * 256 + 1; i < (f + 1) * 256; i++)
            e += (double)(x[i] - x[i - 1]) * (x[i] - x[i - 1]);
        e = sqrt(e);
        flux[f] = e > prev ? e - prev : 0;
        prev = e;
    }
    double best = 0, bpm = 120;
    // Lags run from 25 to 86 frames, about 207 down to 60 beats a minute. Each lag's flux products
    // are averaged over the overlap; the best lag gives the tempo, or 120 if none scores above
    // zero.
    for (int lag = (int)(60.0 / 200 * MG_RATE / 256); lag <= (int)(60.0 / 60 * MG_RATE / 256); lag++) {
        double s = 0;
        for (int f = 0; f + lag < frames; f++)
            s += flux[f] * flux[f + lag];
        s /= frames - lag > 0 ? frames - lag : 1;
        if (s > best) {
            best = s;
            bpm = 60.0 * MG_RATE / 256 / lag;
        }
    }
    return bpm;
}

// Spectral fingerprint: the shape of the average spectrum in 20 log-spaced bands (dB about
// their mean), the balance of the twelve pitch classes, and the rate of note onsets.
static void mg_fingerprint(const uint8_t* x, int n, int half, double* out)
{
    const int N = 2048;
    static double re[N], im[N];
    double band[MG_BANDS] = {}, chroma[12] = {};
    double prev_energy = 0, onsets = 0;
    int frames = 0;
    // 2048-sample Hann-windowed frames, hopped by 1024. Frames are grouped in runs of eight: half
    // 0 keeps the even runs and half 1 the odd ones, so the two prints compare alternating
    // stretches.
    for (int at = 0, index = 0; at + N <= n; at += N / 2, index++) {
        if ((index / 8) % 2 != half)
            continue;
        for (int i = 0; i < N; i++) {
            double w = 0.5 - 0.5 * cos(2 * MG_PI * i / N);
            re[i] = (x[at + i] - 128) * w;
            im[i] = 0;
        }
        mg_fft(re, im, N);
        double energy = 0;
        for (int k = 1; k < N / 2; k++) {
            double hz = (double)k * MG_RATE / N, p = re[k] * re[k] + im[k] * im[k];
            energy += p;
            if (hz >= 60) {
                // Bands are log-spaced from 60 Hz to 10.5 kHz: 1000 Hz falls in band 10.
                int b = (int)(log(hz / 60) / log(10500.0 / 60) * MG_BANDS);
                if (b >= 0 && b < MG_BANDS)
                    band[b] += p;
            }
            if (hz >= 70 && hz <= 1800) {
                // Each bin from 70 to 1800 Hz adds its magnitude to the pitch class of its nearest
                // MIDI note.
                int pc = ((int)lround(12 * log2(hz / 440.0)) + 69) % 12;
                chroma[(pc + 12) % 12] += sqrt(p);
            }
        }
        // An onset is a frame with more than 1.6 times the previous frame's energy.
        if (frames > 0 && energy > prev_energy * 1.6)
            onsets++;
        prev_energy = energy;
        frames++;
    }
    double mean = 0;
    for (int b = 0; b < MG_BANDS; b++) {
        band[b] = 10 * log10(band[b] + 1e-9);
        mean += band[b] / MG_BANDS;
    }
    for (int b = 0; b < MG_BANDS; b++)
        out[b] = (band[b] - mean) / 8.0; // 8 dB counts as one unit
    double total = 1e-9;
    for (double c : chroma)
        total += c;
    // The pitch classes are scaled to total 24, which is 2 each when evenly spread.
    for (int c = 0; c < 12; c++)
        out[MG_BANDS + c] = chroma[c] / total * 24;
    // Onsets per frame, times 8.
    out[MG_BANDS + 12] = frames > 0 ? onsets / frames * 8 : 0;
    // The tempo as 3 * log2(bpm), so doubling the tempo moves this number by 3.
    out[MG_BANDS + 13] = 3 * log2(mg_tempo(x, n));
}

static double mg_distance(const double* a, const double* b)
{
    double s = 0;
    for (int i = 0; i < MG_PRINT_DIM; i++)
        s += (a[i] - b[i]) * (a[i] - b[i]);
    return sqrt(s);
}

static double mg_db(double x) { return 20 * log10(x + 1e-12); }

static void mg_measure_file(const uint8_t* x, int n, const char* name, int looped, mg_measure* m)
{
    snprintf(m->name, sizeof m->name, "%s", name);
    m->seconds = (double)n / MG_RATE;
    double sum = 0, sq = 0;
    int peak = 0;
    static int hist[256];
    memset(hist, 0, sizeof hist);
    for (int i = 0; i < n; i++) {
        int v = x[i] - 128;
        sum += v;
        sq += (double)v * v;
        if (abs(v) > peak)
            peak = abs(v);
        if (i > 0) {
            // The histogram counts the absolute step between neighbouring bytes, used for the
            // 95th-percentile step below; n must be at least 2.
            int step = abs(x[i] - x[i - 1]);
            hist[step]++;
            m->step_mean += step;
        }
    }
    m->step_mean /= n - 1;
    m->dc = sum / n;
    // Measured relative to 128. A peak of 127 reads -0.07 dB and fails the -0.1 dB check in
    // mg_check_levels, while 126 reads -0.14 dB and passes.
    m->peak_db = mg_db(peak / 128.0);
    m->rms_db = mg_db(sqrt(sq / n) / 128.0);
    int count = 0;
    for (int s = 0; s < 256; s++) {
        count += hist[s];
        // The smallest step size at or below which 95% of the steps fall.
        if (count >= (n - 1) * 95 / 100) {
            m->step_p95 = s;
            break;
        }
    }
    // For a loop, the step from the last sample back to the first.
    m->seam = looped ? abs(x[0] - x[n - 1]) : 0;
    mg_fingerprint(x, n, 0, m->print[0]);
    mg_fingerprint(x, n, 1, m->print[1]);
}

// Every file of a set distinct: its nearest other file lies further from it than its own two
// halves (alternate blocks of 0.37 s) lie from each other.
static int mg_check_distinct(const char* what, mg_measure* set, int count)
{
    int ok = 1;
    for (int i = 0; i < count; i++) {
        // How far a file lies from itself, between its two halves.
        double self = mg_distance(set[i].print[0], set[i].print[1]);
        double nearest = 1e9;
        int who = -1;
        for (int j = 0; j < count; j++) {
            if (j == i)
                continue;
            double d = 0;
            // The distance to another file averages the four pairings of halves.
            for (int a = 0; a < 2; a++)
                for (int b = 0; b < 2; b++)
                    d += mg_distance(set[i].print[a], set[j].print[b]) / 4;
            if (d < nearest) {
                nearest = d;
                who = j;
            }
        }
        // Distinct when the nearest other file is more than 1.2 times the own-halves distance and
        // more than 0.5 away.
        int distinct = nearest > self * 1.2 && nearest > 0.5;
        printf("  %-12s own halves %.2f apart, nearest other %s at %.2f %s\n", set[i].name, self, set[who].name,
               nearest, distinct ? "ok" : "TOO CLOSE");
        ok &= distinct;
    }
    printf("%s distinct: %s\n", what, ok ? "yes" : "NO");
    return ok;
}

static int mg_check_levels(const mg_measure* m, int looped)
{
    // Passing needs the peak below -0.1 dB, DC within half a step, and, for loops, a seam step no
    // larger than the 95th-percentile step.
    int ok = m->peak_db < -0.1 && fabs(m->dc) < 0.5 && (!looped || m->seam <= m->step_p95);
    printf("  %-12s %5.1f s  peak %5.1f dB  rms %5.1f dB  dc %+5.2f", m->name, m->seconds, m->peak_db, m->rms_db,
           m->dc);
    if (looped)
        printf("  seam step %2.0f (typical %.1f, 95%% %2.0f)", m->seam, m->step_mean, m->step_p95);
    printf("  %s\n", ok ? "ok" : "FAIL");
    return ok;
}

static double mg_effect_rms_db(int id)
{
    sound_sample s = {};
    // Synthesises a game sound effect and measures its RMS in dB about 128, the same way as the
    // files. An empty sample divides by 1.
    zv_sfx_synthesise(id, &s);
    double sq = 0;
    for (uint32_t i = 0; i < s.length; i++)
        sq += (double)(s.data[i] - 128) * (s.data[i] - 128);
    double db = mg_db(sqrt(sq / (s.length ? s.length : 1)) / 128.0);
    wav_free(&s);
    return db;
}

int main(int argc, char** argv)
{
    const char* folder = argc > 1 ? argv[1] : "ASSTS\\SOUND";
    int ok = 1;
    char name[32];
    printf("musicgen: %d tracks and %d chants into %s\n", ZV_MUSIC_TRACKS, ZV_CHANTS, folder);
    for (int t = 0; t < ZV_MUSIC_TRACKS; t++) {
        int length = 0;
        // Tracks render straight into the space after the header. A render or save failure exits
        // at once, before any check is printed.
        if (!mg_render_track(t, mg_file + WAV_HEADER_SIZE, &length))
            return 1;
        snprintf(name, sizeof name, "ZV_BGM%d.WAV", t);
        if (!mg_save(folder, name, length))
            return 1;
        mg_measure_file(mg_file + WAV_HEADER_SIZE, length, name, 1, &mg_tracks[t]);
    }
    for (int c = 0; c < ZV_CHANTS; c++) {
        int length = 0;
        // Chant rendering has no failure path.
        mg_render_chant(c, mg_file + WAV_HEADER_SIZE, &length);
        snprintf(name, sizeof name, "ZV_CH%d.WAV", c);
        if (!mg_save(folder, name, length))
            return 1;
        mg_measure_file(mg_file + WAV_HEADER_SIZE, length, name, 0, &mg_chant_stats[c]);
    }
    printf("tracks (looped; seam step = sample step across the loop point):\n");
    double lo = 0, hi = -1e9;
    for (int t = 0; t < ZV_MUSIC_TRACKS; t++) {
        ok &= mg_check_levels(&mg_tracks[t], 1);
        // lo starts from the first track and then keeps the quietest.
        lo = t == 0 || mg_tracks[t].rms_db < lo ? mg_tracks[t].rms_db : lo;
        hi = mg_tracks[t].rms_db > hi ? mg_tracks[t].rms_db : hi;
    }
    printf("track loudness spread %.2f dB (at most 3)\n", hi - lo);
    ok &= hi - lo <= 3.0;
    printf("chants:\n");
    double chant_db = 0;
    for (int c = 0; c < ZV_CHANTS; c++) {
        ok &= mg_check_levels(&mg_chant_stats[c], 0);
        chant_db += mg_chant_stats[c].rms_db / ZV_CHANTS;
    }
    // The chants' average loudness must lie within 3 dB of the average of the cheer and boo
    // effects.
    double crowd_db = (mg_effect_rms_db(ZV_SFX_CHEER) + mg_effect_rms_db(ZV_SFX_BOO)) / 2;
    printf("chants average %.1f dB against the crowd effects' %.1f dB: %.1f dB apart (at most 3)\n", chant_db,
           crowd_db, chant_db - crowd_db);
    ok &= fabs(chant_db - crowd_db) <= 3.0;
    ok &= mg_check_distinct("tracks", mg_tracks, ZV_MUSIC_TRACKS);
    ok &= mg_check_distinct("chants", mg_chant_stats, ZV_CHANTS);
    printf("musicgen: %s\n", ok ? "all checks pass" : "CHECKS FAILED");
    return ok ? 0 : 1;
}
