// fixed.h -- 16.16 fixed-point scalars: constants, conversions, division, roots and table trigonometry.
#pragma once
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
fixed fx_min(fixed a, fixed b);
fixed fx_max(fixed a, fixed b);
fixed fx_clamp(fixed x, fixed lo, fixed hi);
fixed fx_abs(fixed x);
fixed fx_lerp(fixed a, fixed b, fixed t);
fixed fx_lerp_clamped(fixed a, fixed b, fixed t);
fixed fx_wrap(fixed x, fixed m);

// The second set, called by the asset, entity and 3-D code; same behaviour as the first.
fixed fx_abs_b(fixed x);
fixed fx_min_b(fixed a, fixed b);
fixed fx_max_b(fixed a, fixed b);
fixed fx_clamp_b(fixed x, fixed lo, fixed hi);
fixed fx_lerp_b(fixed a, fixed b, fixed t);
fixed fx_lerp_clamped_b(fixed a, fixed b, fixed t);
fixed fx_wrap_b(fixed x, fixed m);

// Division: 0 for a zero divisor, saturating instead of overflowing.
fixed fx_div(fixed a, fixed b);
fixed fx_div_thunk(fixed a, fixed b);
fixed fx_sdiv(fixed a, fixed b);
fixed fx_div_fast(fixed a, fixed b);       // reciprocal of b's whole part
fixed fx_div_fast_raw(fixed a, fixed b);   // the same without the saturation test
fixed fx_mul_round(fixed a, fixed b);
fixed fx_recip(fixed x);                   // about 1/x from the raster reciprocal table
fixed fx_sqrt(fixed x);
uint64_t fx_isqrt(uint64_t value);         // whole square root, rounded down
fixed fx_cbrt(fixed x);

// The rounded reciprocal table behind fx_div_fast: entry i = 65536 / i rounded, entry 0 = 0.
uint32_t fx_recip_rounded(int index);
