// vecmat.h -- 16.16 vectors and 4x4 matrices: plain functions on caller-owned records.
// The output record is always the last argument and may alias an input.
#pragma once
#include <cstdint>

#include "engine/math/fixed.h"

struct vec2 {
    int32_t x, y;
};
struct vec3 {
    int32_t x, y, z;
};
struct vec4 {
    int32_t x, y, z, w;
};
// Row by row; vectors are columns, the translation is the fourth column.
struct mat4 {
    int32_t m[4][4];
};

void vec2_print(const vec2* v);
void vec3_print(const vec3* v);
void vec4_print(const vec4* v);
void mat4_print(const mat4* m);

void vec2_add(const vec2* a, const vec2* b, vec2* out);
void vec3_add(const vec3* a, const vec3* b, vec3* out);
void vec4_add(const vec4* a, const vec4* b, vec4* out);
void vec2_sub(const vec2* a, const vec2* b, vec2* out);
void vec3_sub(const vec3* a, const vec3* b, vec3* out);
void vec4_sub(const vec4* a, const vec4* b, vec4* out);
void vec2_scale(const vec2* v, int32_t s, vec2* out);
void vec4_scale(const vec4* v, int32_t s, vec4* out);

int32_t vec2_dot(const vec2* a, const vec2* b);
int32_t vec4_dot(const vec4* a, const vec4* b);
int32_t vec2_cross(const vec2* a, const vec2* b);
void vec3_cross(const vec3* a, const vec3* b, vec3* out);
void vec4_cross3(const vec3* a, const vec3* b, vec4* out);       // w = 0
void vec4_cross3_point(const vec3* a, const vec3* b, vec4* out); // w = 1.0

int32_t vec2_length_sq(const vec2* v);
int32_t vec4_length_sq(const vec4* v);
// Exact only while the squared length fits 16.16 (a length below about 181).
int32_t vec2_length(const vec2* v);
int32_t vec4_length(const vec4* v);
int32_t vec2_dist_sq(const vec2* a, const vec2* b);
int32_t vec3_dist_sq(const vec3* a, const vec3* b);
int32_t vec4_dist_sq(const vec4* a, const vec4* b);
int32_t vec2_dist(const vec2* a, const vec2* b);
int32_t vec3_dist(const vec3* a, const vec3* b);
int32_t vec4_dist(const vec4* a, const vec4* b);

void vec2_normalize(const vec2* v, vec2* out);
void vec4_normalize(const vec4* v, vec4* out);
void vec4_normalize3(const vec4* v, vec4* out);
void vec3_lerp(const vec3* a, const vec3* b, int32_t t, vec4* out); // w = 0
// Corners c0..c3 weighted (1-s)(1-t), s(1-t), st, (1-s)t over x, y, z; w = 0.
void vec4_bilerp(const vec4 corners[4], int32_t s, int32_t t, vec4* out);

void mat4_identity(mat4* out);
void mat4_scale(int32_t sx, int32_t sy, int32_t sz, mat4* out);
void mat4_translate(int32_t tx, int32_t ty, int32_t tz, mat4* out);
void mat4_mul(const mat4* a, const mat4* b, mat4* out);
void mat4_mul_vec4(const mat4* m, const vec4* v, vec4* out);
// Ry(yaw) . Rx(pitch) . Rz(roll), Q16 radians.
void mat4_rotate_euler(int32_t pitch, int32_t yaw, int32_t roll, mat4* out);
void mat4_perspective(int32_t fov, int32_t aspect, int32_t near, int32_t far, mat4* out);
void mat4_look_at(const vec3* eye, const vec3* target, const vec3* up, mat4* out);

// The three-component helpers the per-vertex loops call, here whole so that they inline.
inline void vec3_scale(const vec3* v, int32_t s, vec3* out)
{
    *out = {(int32_t)(((int64_t)v->x * s) >> 16), (int32_t)(((int64_t)v->y * s) >> 16),
            (int32_t)(((int64_t)v->z * s) >> 16)};
}

inline int32_t vec3_dot(const vec3* a, const vec3* b)
{
    return (int32_t)(((int64_t)a->x * b->x + (int64_t)a->y * b->y + (int64_t)a->z * b->z) >> 16);
}

inline int32_t vec3_length_sq(const vec3* v) { return vec3_dot(v, v); }

// Exact only while the squared length fits 16.16 (a length below about 181).
inline int32_t vec3_length(const vec3* v) { return fx_sqrt(vec3_length_sq(v)); }

// A positive length is at least 256 (the root of one 16.16 step), so the reciprocal fits.
inline void vec3_normalize(const vec3* v, vec3* out)
{
    int32_t len = vec3_length(v);
    if (len == 0) {
        *out = {0, 0, 0};
        return;
    }
    vec3_scale(v, fx_one_over(len), out);
}
