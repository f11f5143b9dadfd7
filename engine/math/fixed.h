// fixed.h -- 16.16 fixed-point scalars: constants, conversions, division, roots and table trigonometry.
#pragma once
#include <cmath>
#include <cstdint>

typedef int32_t fixed;

constexpr fixed FX_ONE = 65536;
constexpr fixed FX_TWO = 131072;
constexpr fixed FX_HALF = 32768;
constexpr fixed FX_PI_Q16 = 205887;
constexpr fixed FX_HALF_PI_Q16 = 102943;   // the camera's pitch limit
constexpr fixed FX_TWO_PI_Q16 = 411774;    // a full turn in Q16 radians

constexpr int FX_TRIG_STEPS = 65536;       // table entries per turn

// Builds the sine, cosine and tangent tables; called once by engine start-up.
void fx_init_trig_tables();

fixed fx_sin(fixed angle);
fixed fx_cos(fixed angle);
fixed fx_tan(fixed angle);   // the quarter and three-quarter turns hold INT32_MIN

int32_t fx_to_int(fixed x);
int32_t fx_ceil_int(fixed x);
fixed fx_deg_to_rad(fixed degrees);
fixed fx_rad_to_deg(fixed angle);
void fx_dump_constants();

void fx_swap(int32_t* p, int32_t* q);
fixed fx_lerp(fixed a, fixed b, fixed t);
fixed fx_lerp_clamped(fixed a, fixed b, fixed t);
fixed fx_wrap(fixed x, fixed m);

// The small helpers live here whole so that the per-vertex and per-pixel loops inline them.
inline fixed fx_min(fixed a, fixed b) { return a < b ? a : b; }
inline fixed fx_max(fixed a, fixed b) { return a > b ? a : b; }
inline fixed fx_clamp(fixed x, fixed lo, fixed hi) { return x < lo ? lo : x > hi ? hi : x; }
// Through unsigned arithmetic, so the most negative value maps to itself instead of overflowing.
inline fixed fx_abs(fixed x) { return x < 0 ? (fixed)(0u - (uint32_t)x) : x; }

// The second set, called by the asset, entity and 3-D code; same behaviour as the first.
inline fixed fx_abs_b(fixed x) { return fx_abs(x); }
inline fixed fx_min_b(fixed a, fixed b) { return fx_min(a, b); }
inline fixed fx_max_b(fixed a, fixed b) { return fx_max(a, b); }
inline fixed fx_clamp_b(fixed x, fixed lo, fixed hi) { return fx_clamp(x, lo, hi); }
fixed fx_lerp_b(fixed a, fixed b, fixed t);
fixed fx_lerp_clamped_b(fixed a, fixed b, fixed t);
fixed fx_wrap_b(fixed x, fixed m);

// Division: 0 for a zero divisor, saturating instead of overflowing. Magnitudes are taken in
// 64 bits so that the most negative value has one.
inline fixed fx_div(fixed a, fixed b)
{
    if (b == 0)
        return 0;
    int64_t ma = a < 0 ? -(int64_t)a : a;
    int64_t mb = b < 0 ? -(int64_t)b : b;
    if ((ma >> 15) >= mb)
        return (a < 0) != (b < 0) ? INT32_MIN : INT32_MAX;
    return (fixed)((int64_t)a * 65536 / b);
}

// The quotient of the magnitudes, the sign put back after; a divisor of one returns a as is.
inline fixed fx_sdiv(fixed a, fixed b)
{
    if (b == 0)
        return 0;
    if (b == FX_ONE)
        return a;
    int64_t ma = a < 0 ? -(int64_t)a : a;
    int64_t mb = b < 0 ? -(int64_t)b : b;
    fixed q = (ma >> 15) >= mb ? INT32_MAX : (fixed)(ma * 65536 / mb);
    return (a < 0) != (b < 0) ? (fixed)(0u - (uint32_t)q) : q;
}

// FX_ONE / b for b >= 1: what fx_div(FX_ONE, b) and fx_sdiv(FX_ONE, b) give, with one division
// and no sign work. 1 and 2 saturate; from 3 up the quotient fits.
inline fixed fx_one_over(fixed b)
{
    return b <= 2 ? INT32_MAX : (fixed)(((uint64_t)1 << 32) / (uint32_t)b);
}

fixed fx_div_thunk(fixed a, fixed b);
fixed fx_div_fast(fixed a, fixed b);       // reciprocal of b's whole part
fixed fx_div_fast_raw(fixed a, fixed b);   // the same without the saturation test
fixed fx_mul_round(fixed a, fixed b);
fixed fx_recip(fixed x);                   // about 1/x from the raster reciprocal table

// fx_recip from the table the caller fetched once (raster_recip_table), for the span loops that
// take one reciprocal a run: entries x >> 5 and the next, interpolated by x's low five bits;
// beyond 0xFFFDF the table's last entry.
inline fixed fx_recip_in(const uint32_t* table, fixed x)
{
    if (x <= 0)
        x = 1;
    if (x > 0xFFFDF)
        return (fixed)table[(0xFFFDF >> 5) + 1];
    int32_t i = x >> 5;
    if (i == 0)
        return (fixed)table[1];
    int64_t lo = table[i];
    int64_t hi = table[i + 1];
    return (fixed)(lo + (((hi - lo) * (x & 31)) >> 5));
}

uint64_t fx_isqrt(uint64_t value);         // whole square root, rounded down

// The root of x, rounded down, 0 for x <= 0. x << 16 is below 2^47, where the double holds it
// exactly and truncating the correctly rounded root gives the whole root (see fx_isqrt).
inline fixed fx_sqrt(fixed x)
{
    if (x <= 0)
        return 0;
    return (fixed)(int64_t)std::sqrt((double)((int64_t)x << 16));
}

fixed fx_cbrt(fixed x);

// The rounded reciprocal table behind fx_div_fast: entry i = 65536 / i rounded, entry 0 = 0.
uint32_t fx_recip_rounded(int index);
