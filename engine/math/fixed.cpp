// fixed.cpp -- 16.16 fixed-point scalars and the table trigonometry of the engine.
#include "engine/math/fixed.h"

#include <cmath>

#include "engine/core/console.h"
#include "engine/video/raster.h"

static int32_t fx_sin_table[FX_TRIG_STEPS];
static int32_t fx_cos_table[FX_TRIG_STEPS];
static int32_t fx_tan_table[FX_TRIG_STEPS];

// The angle step of the tables, as the double the tables were always built with.
static const double FX_TRIG_STEP = 9.587379924285257e-05;

struct fx_rounded_table {
    uint32_t entry[65536];
};

static constexpr fx_rounded_table fx_make_rounded_table()
{
    fx_rounded_table t{};
    t.entry[0] = 0;
    for (uint32_t i = 1; i < 65536; i++)
        t.entry[i] = (65536u + i / 2) / i;
    return t;
}

static constexpr fx_rounded_table fx_rounded = fx_make_rounded_table();

// Converts as the FPU's integer store did: truncated, and the "integer indefinite" value
// when the result does not fit.
static int32_t fx_table_value(long double v)
{
    v *= 65536.0L;
    if (!(v < 2147483648.0L) || !(v > -2147483649.0L))
        return INT32_MIN;
    return (int32_t)v;
}

void fx_init_trig_tables()
{
    for (int i = 0; i < FX_TRIG_STEPS; i++) {
        long double a = (long double)i * (long double)FX_TRIG_STEP;
        long double s, c;
        // One sine-cosine pair and their quotient cost half of three separate calls. The
        // quotient can differ from the tangent only in the last extended-precision bit, far
        // below what truncation to 16.16 keeps.
        sincosl(a, &s, &c);
        fx_sin_table[i] = fx_table_value(s);
        fx_cos_table[i] = fx_table_value(c);
        fx_tan_table[i] = fx_table_value(s / c);
    }
    fx_sin_table[0] = 0;
    fx_cos_table[0] = 65536;
    fx_tan_table[0] = 0;
}

static int fx_trig_index(fixed angle)
{
    int32_t r = angle % FX_TWO_PI_Q16;
    // 683565265 = 2^32 x 65536 / 411774: the upper word of the product is the table index.
    int32_t i = (int32_t)(((int64_t)r * 683565265) >> 32);
    if (i < 0)
        i += FX_TRIG_STEPS;
    return i;
}

fixed fx_sin(fixed angle) { return fx_sin_table[fx_trig_index(angle)]; }
fixed fx_cos(fixed angle) { return fx_cos_table[fx_trig_index(angle)]; }
fixed fx_tan(fixed angle) { return fx_tan_table[fx_trig_index(angle)]; }

int32_t fx_to_int(fixed x) { return x >> 16; }

int32_t fx_ceil_int(fixed x) { return (x >> 16) + ((x & 0xFFFF) != 0 ? 1 : 0); }

fixed fx_deg_to_rad(fixed degrees) { return (fixed)(((int64_t)degrees * 1143) >> 16); }

fixed fx_rad_to_deg(fixed angle) { return (fixed)(((int64_t)angle * 3754936) >> 16); }

void fx_dump_constants()
{
    console_print("FX_ONE:%5.5f\nFX_TWO:%5.5f\nFX_HALF:%5.5f\nFX_PI_Q16:%5.5f\nFX_HALF_PI_Q16:%5.5f\n"
                  "FX_TWO_PI_Q16:%5.5f",
                  FX_ONE / 65536.0, FX_TWO / 65536.0, FX_HALF / 65536.0, FX_PI_Q16 / 65536.0,
                  FX_HALF_PI_Q16 / 65536.0, FX_TWO_PI_Q16 / 65536.0);
}

void fx_swap(int32_t* p, int32_t* q)
{
    int32_t t = *p;
    *p = *q;
    *q = t;
}

fixed fx_lerp(fixed a, fixed b, fixed t)
{
    return (fixed)((int64_t)a + ((((int64_t)b - a) * t) >> 16));
}

fixed fx_lerp_clamped(fixed a, fixed b, fixed t)
{
    if (t < 0)
        return a;
    if (t > FX_ONE)
        t = FX_ONE;
    return fx_lerp(a, b, t);
}

fixed fx_wrap(fixed x, fixed m)
{
    if (m <= 0)
        return 0;
    int32_t r = x % m;
    if (r < 0)
        r += m;
    return r;
}

fixed fx_lerp_b(fixed a, fixed b, fixed t) { return fx_lerp(a, b, t); }
fixed fx_lerp_clamped_b(fixed a, fixed b, fixed t) { return fx_lerp_clamped(a, b, t); }
fixed fx_wrap_b(fixed x, fixed m) { return fx_wrap(x, m); }

static fixed fx_saturate(int negative) { return negative ? INT32_MIN : INT32_MAX; }

fixed fx_div_thunk(fixed a, fixed b) { return fx_div(a, b); }

fixed fx_div_fast(fixed a, fixed b)
{
    int negative = (a < 0) != (b < 0);
    int64_t k = (b < 0 ? -(int64_t)b : b) >> 16;
    if (k == 0)
        return fx_saturate(negative);
    int64_t ma = a < 0 ? -(int64_t)a : a;
    int64_t m = (ma * fx_rounded.entry[k]) >> 16;
    return (fixed)(negative ? -m : m);
}

fixed fx_div_fast_raw(fixed a, fixed b)
{
    int64_t k = (b < 0 ? -(int64_t)b : b) >> 16;
    return (fixed)(((int64_t)a * fx_rounded.entry[k]) >> 16);
}

fixed fx_mul_round(fixed a, fixed b)
{
    int64_t p = (int64_t)a * b;
    p += p >= 0 ? 0x8000 : -0x8000;
    return (fixed)(p >> 16);
}

fixed fx_recip(fixed x)
{
    return fx_recip_in(raster_recip_table(), x);
}

uint64_t fx_isqrt(uint64_t value)
{
    // Below 2^52 the double holds the value exactly, and truncating its correctly rounded
    // root gives the whole root r with no correction: sqrt(v) <= sqrt((r+1)^2 - 1) lies more
    // than 1/(2(r+1)) >= 2^-27 below r+1 (r < 2^26), while rounding moves it by at most half
    // a unit in the last place, 2^-28 below 2^26, so it stays under r+1; and it cannot fall
    // below r, which the double holds exactly. So it is the same on every machine.
    if (value < ((uint64_t)1 << 52))
        return (uint64_t)sqrt((double)value);
    // Above, an extended estimate corrected by whole-number tests.
    uint64_t result = (uint64_t)sqrtl((long double)value);
    while ((unsigned __int128)result * result > value)
        result--;
    while ((unsigned __int128)(result + 1) * (result + 1) <= value)
        result++;
    return result;
}

fixed fx_cbrt(fixed x)
{
    if (x <= 0)
        return 0;
    if (x == FX_ONE)
        return FX_ONE;
    uint64_t n = (uint64_t)x << 32;
    int top = 31;
    while (((uint32_t)x >> top) == 0)
        top--;
    uint64_t g = (uint64_t)1 << ((top + 32) / 3);
    for (int step = 0; step < 4; step++) {
        uint64_t g2 = g * g;
        if (g2 == 0)
            break;
        g = (2 * g + n / g2) / 3;
    }
    return (fixed)(uint32_t)g;
}

uint32_t fx_recip_rounded(int index)
{
    if (index < 0 || index >= 65536)
        return 0;
    return fx_rounded.entry[index];
}
