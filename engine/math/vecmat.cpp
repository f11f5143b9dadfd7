// vecmat.cpp -- 16.16 vector and 4x4 matrix operations; products in 64 bits, shifted once per sum.
#include "engine/math/vecmat.h"

#include <cstring>

#include "engine/core/console.h"
#include "engine/math/fixed.h"

// Implements the vecmat.h vector and matrix functions on 16.16 components. Each product is formed
// in 64 bits, and every sum of products is shifted right by 16 only once; plain sums and
// differences wrap through unsigned 32-bit arithmetic. Lengths are fx_sqrt of a 16.16 dot product,
// and normalizing divides by the length or multiplies by its reciprocal. Functions that read a
// record build their result in locals before storing it, so an output may share storage with an
// input.
static int32_t vm_mul(int32_t a, int32_t b)
{
    return (int32_t)(((int64_t)a * b) >> 16);
}

static double vm_real(int32_t v)
{
    // Used only for printing: 98304 prints as 1.5.
    return v / 65536.0;
}

void vec2_print(const vec2* v)
{
    console_print("V(%8.4f, %8.4f)\n", vm_real(v->x), vm_real(v->y));
}

void vec3_print(const vec3* v)
{
    console_print("V(%8.4f, %8.4f, %8.4f)\n", vm_real(v->x), vm_real(v->y), vm_real(v->z));
}

void vec4_print(const vec4* v)
{
    console_print("V(%8.4f, %8.4f, %8.4f, %8.4f)\n", vm_real(v->x), vm_real(v->y), vm_real(v->z),
                  vm_real(v->w));
}

void mat4_print(const mat4* m)
{
    for (int i = 0; i < 4; i++)
        console_print("|%2.2f,%2.2f,%2.2f,%2.2f|\n", vm_real(m->m[i][0]), vm_real(m->m[i][1]),
                      vm_real(m->m[i][2]), vm_real(m->m[i][3]));
}

// Component sums wrap like the engine's 32-bit registers did.
static int32_t vm_add(int32_t a, int32_t b)
{
    return (int32_t)((uint32_t)a + (uint32_t)b);
}

static int32_t vm_sub(int32_t a, int32_t b)
{
    return (int32_t)((uint32_t)a - (uint32_t)b);
}

void vec2_add(const vec2* a, const vec2* b, vec2* out)
{
    *out = {vm_add(a->x, b->x), vm_add(a->y, b->y)};
}

void vec3_add(const vec3* a, const vec3* b, vec3* out)
{
    *out = {vm_add(a->x, b->x), vm_add(a->y, b->y), vm_add(a->z, b->z)};
}

void vec4_add(const vec4* a, const vec4* b, vec4* out)
{
    *out = {vm_add(a->x, b->x), vm_add(a->y, b->y), vm_add(a->z, b->z), vm_add(a->w, b->w)};
}

void vec2_sub(const vec2* a, const vec2* b, vec2* out)
{
    *out = {vm_sub(a->x, b->x), vm_sub(a->y, b->y)};
}

void vec3_sub(const vec3* a, const vec3* b, vec3* out)
{
    *out = {vm_sub(a->x, b->x), vm_sub(a->y, b->y), vm_sub(a->z, b->z)};
}

void vec4_sub(const vec4* a, const vec4* b, vec4* out)
{
    *out = {vm_sub(a->x, b->x), vm_sub(a->y, b->y), vm_sub(a->z, b->z), vm_sub(a->w, b->w)};
}

void vec2_scale(const vec2* v, int32_t s, vec2* out)
{
    *out = {vm_mul(v->x, s), vm_mul(v->y, s)};
}

void vec4_scale(const vec4* v, int32_t s, vec4* out)
{
    *out = {vm_mul(v->x, s), vm_mul(v->y, s), vm_mul(v->z, s), vm_mul(v->w, s)};
}

int32_t vec2_dot(const vec2* a, const vec2* b)
{
    // Both products are added in 64 bits before the single shift: (1.5, 2.0)·(2.0, 0.5) adds 3.0
    // and 1.0 into 262144, which is 4.0.
    return (int32_t)(((int64_t)a->x * b->x + (int64_t)a->y * b->y) >> 16);
}

int32_t vec4_dot(const vec4* a, const vec4* b)
{
    return (int32_t)(((int64_t)a->x * b->x + (int64_t)a->y * b->y + (int64_t)a->z * b->z +
                      (int64_t)a->w * b->w) >>
                     16);
}

int32_t vec2_cross(const vec2* a, const vec2* b)
{
    // This is the z of the 3-D cross product of (x, y, 0) vectors: positive when b lies
    // counter-clockwise of a in a y-up frame, and 0 when the two are parallel.
    return (int32_t)(((int64_t)a->x * b->y - (int64_t)a->y * b->x) >> 16);
}

void vec3_cross(const vec3* a, const vec3* b, vec3* out)
{
    // All three parts go into r before out is written, so out may be a or b.
    vec3 r;
    r.x = (int32_t)(((int64_t)a->y * b->z - (int64_t)a->z * b->y) >> 16);
    r.y = (int32_t)(((int64_t)a->z * b->x - (int64_t)a->x * b->z) >> 16);
    r.z = (int32_t)(((int64_t)a->x * b->y - (int64_t)a->y * b->x) >> 16);
    *out = r;
}

void vec4_cross3(const vec3* a, const vec3* b, vec4* out)
{
    vec3 r;
    vec3_cross(a, b, &r);
    *out = {r.x, r.y, r.z, 0};
}

void vec4_cross3_point(const vec3* a, const vec3* b, vec4* out)
{
    vec3 r;
    vec3_cross(a, b, &r);
    *out = {r.x, r.y, r.z, FX_ONE};
}

int32_t vec2_length_sq(const vec2* v)
{
    return vec2_dot(v, v);
}

int32_t vec4_length_sq(const vec4* v)
{
    return vec4_dot(v, v);
}

static int32_t vm_root(int32_t squared)
{
    // A squared length that comes out 0 or negative after the 32-bit truncation gives length 0.
    return squared > 0 ? fx_sqrt(squared) : 0;
}

int32_t vec2_length(const vec2* v)
{
    return vm_root(vec2_length_sq(v));
}

int32_t vec4_length(const vec4* v)
{
    return vm_root(vec4_length_sq(v));
}

int32_t vec2_dist_sq(const vec2* a, const vec2* b)
{
    vec2 d;
    vec2_sub(b, a, &d);
    return vec2_length_sq(&d);
}

int32_t vec3_dist_sq(const vec3* a, const vec3* b)
{
    vec3 d;
    vec3_sub(b, a, &d);
    return vec3_length_sq(&d);
}

int32_t vec4_dist_sq(const vec4* a, const vec4* b)
{
    vec4 d;
    vec4_sub(b, a, &d);
    return vec4_length_sq(&d);
}

int32_t vec2_dist(const vec2* a, const vec2* b)
{
    return vm_root(vec2_dist_sq(a, b));
}

int32_t vec3_dist(const vec3* a, const vec3* b)
{
    return vm_root(vec3_dist_sq(a, b));
}

int32_t vec4_dist(const vec4* a, const vec4* b)
{
    return vm_root(vec4_dist_sq(a, b));
}

// A component divided by the length through the magnitudes, the sign put back after.
static int32_t vm_neg(int32_t v)
{
    return (int32_t)(0u - (uint32_t)v);
}

static int32_t vm_div_signed(int32_t c, int32_t len)
{
    // Negating through unsigned before and after means fx_div sees a non-negative dividend, so
    // -1.0 / 2.0 goes 65536, 32768, -32768 and rounds toward zero as a positive one would.
    if (c < 0)
        return vm_neg(fx_div(vm_neg(c), len));
    return fx_div(c, len);
}

void vec2_normalize(const vec2* v, vec2* out)
{
    int32_t len = vec2_length(v);
    // A zero length gives the zero vector, and a length of exactly 1.0 copies v unchanged without
    // any division.
    if (len == 0)
        *out = {0, 0};
    else if (len == FX_ONE)
        *out = *v;
    else
        *out = {vm_div_signed(v->x, len), vm_div_signed(v->y, len)};
}

void vec4_normalize(const vec4* v, vec4* out)
{
    int32_t len = vec4_length(v);
    if (len == 0)
        *out = {0, 0, 0, 0};
    else if (len == FX_ONE)
        *out = *v;
    else
        *out = {vm_div_signed(v->x, len), vm_div_signed(v->y, len), vm_div_signed(v->z, len),
                vm_div_signed(v->w, len)};
}

void vec4_normalize3(const vec4* v, vec4* out)
{
    vec3 xyz = {v->x, v->y, v->z};
    int32_t len = vec3_length(&xyz);
    // Unlike vec2_normalize and vec4_normalize, a zero xyz length returns v itself rather than
    // zeros.
    if (len == 0) {
        *out = *v;
        return;
    }
    // One reciprocal serves all three components: a length of 2.0 gives f = fx_div(65536, 131072)
    // = 32768, which halves each component, while w passes through.
    int32_t f = len == FX_ONE ? FX_ONE : fx_div(FX_ONE, len);
    *out = {vm_mul(v->x, f), vm_mul(v->y, f), vm_mul(v->z, f), v->w};
}

void vec3_lerp(const vec3* a, const vec3* b, int32_t t, vec4* out)
{
    vec4 r;
    // This is a + (b - a)·t. t = 0 gives a, and t = FX_ONE gives exactly b, because vm_mul by
    // 65536 returns its argument.
    r.x = vm_add(a->x, vm_mul(vm_sub(b->x, a->x), t));
    r.y = vm_add(a->y, vm_mul(vm_sub(b->y, a->y), t));
    r.z = vm_add(a->z, vm_mul(vm_sub(b->z, a->z), t));
    r.w = 0;
    *out = r;
}

// The four 64-bit products are summed before the one shift, so fractions each below a
// last-place unit still add up to one.
static int32_t vm_blend4(int32_t a, int32_t b, int32_t c, int32_t d, const int32_t w[4])
{
    int64_t sum = (int64_t)a * w[0] + (int64_t)b * w[1] + (int64_t)c * w[2] + (int64_t)d * w[3];
    return (int32_t)(sum >> 16);
}

void vec4_bilerp(const vec4 corners[4], int32_t s, int32_t t, vec4* out)
{
    // The weights factor as (rs + s)(rt + t), which is 1.0 before rounding; s = t = 0.5 makes each
    // one 16384, a quarter.
    int32_t rs = vm_sub(FX_ONE, s), rt = vm_sub(FX_ONE, t);
    const int32_t w[4] = {vm_mul(rs, rt), vm_mul(s, rt), vm_mul(s, t), vm_mul(rs, t)};
    const vec4* c = corners;
    *out = {vm_blend4(c[0].x, c[1].x, c[2].x, c[3].x, w),
            vm_blend4(c[0].y, c[1].y, c[2].y, c[3].y, w),
            vm_blend4(c[0].z, c[1].z, c[2].z, c[3].z, w), 0};
}

void mat4_identity(mat4* out)
{
    memset(out, 0, sizeof *out);
    for (int i = 0; i < 4; i++)
        out->m[i][i] = FX_ONE;
}

void mat4_scale(int32_t sx, int32_t sy, int32_t sz, mat4* out)
{
    memset(out, 0, sizeof *out);
    out->m[0][0] = sx;
    out->m[1][1] = sy;
    out->m[2][2] = sz;
    out->m[3][3] = FX_ONE;
}

void mat4_translate(int32_t tx, int32_t ty, int32_t tz, mat4* out)
{
    mat4_identity(out);
    // Vectors are columns, so this fourth column moves a point only through its w of 1.0; a
    // direction with w 0 is left where it is.
    out->m[0][3] = tx;
    out->m[1][3] = ty;
    out->m[2][3] = tz;
}

void mat4_mul(const mat4* a, const mat4* b, mat4* out)
{
    // Working in r lets out be a or b. Because vectors are columns, out applied to v equals a
    // applied to (b applied to v), so b acts first.
    mat4 r;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            int64_t sum = 0;
            for (int k = 0; k < 4; k++)
                sum += (int64_t)a->m[i][k] * b->m[k][j];
            r.m[i][j] = (int32_t)(sum >> 16);
        }
    *out = r;
}

void mat4_mul_vec4(const mat4* m, const vec4* v, vec4* out)
{
    // v is copied into in before any output is written, so out may be v.
    int32_t in[4] = {v->x, v->y, v->z, v->w};
    int32_t r[4];
    for (int i = 0; i < 4; i++) {
        int64_t sum = 0;
        for (int j = 0; j < 4; j++)
            sum += (int64_t)m->m[i][j] * in[j];
        r[i] = (int32_t)(sum >> 16);
    }
    *out = {r[0], r[1], r[2], r[3]};
}

void mat4_rotate_euler(int32_t pitch, int32_t yaw, int32_t roll, mat4* out)
{
    int32_t ca = fx_cos(pitch), sa = fx_sin(pitch);
    int32_t cb = fx_cos(yaw), sb = fx_sin(yaw);
    int32_t cc = fx_cos(roll), sc = fx_sin(roll);
    // p and q are the pitch-sine products shared by the first and third rows.
    int32_t p = vm_mul(sa, sb);
    int32_t q = vm_mul(sa, cb);
    mat4 r;
    r.m[0][0] = vm_mul(cb, cc) + vm_mul(p, sc);
    r.m[0][1] = -vm_mul(cb, sc) + vm_mul(p, cc);
    r.m[0][2] = vm_mul(ca, sb);
    r.m[0][3] = 0;
    r.m[1][0] = vm_mul(ca, sc);
    r.m[1][1] = vm_mul(ca, cc);
    r.m[1][2] = -sa;
    r.m[1][3] = 0;
    r.m[2][0] = vm_mul(q, sc) - vm_mul(sb, cc);
    r.m[2][1] = vm_mul(sb, sc) + vm_mul(q, cc);
    r.m[2][2] = vm_mul(ca, cb);
    r.m[2][3] = 0;
    r.m[3][0] = 0;
    r.m[3][1] = 0;
    r.m[3][2] = 0;
    r.m[3][3] = FX_ONE;
    *out = r;
}

void mat4_perspective(int32_t fov, int32_t aspect, int32_t near, int32_t far, mat4* out)
{
    if (!out)
        return;
    mat4_identity(out);
    // f is the cotangent of half the field of view. It scales x and y so that the view edges land
    // at ±1 after the divide by w.
    int32_t t = fx_tan(fov >> 1);
    int32_t f = fx_sdiv(FX_ONE, t);
    out->m[0][0] = fx_sdiv(f, aspect);
    out->m[1][1] = f;
    int32_t range = far - near;
    if (range == 0) {
        out->m[2][2] = 0;
        out->m[2][3] = 0;
    } else {
        // z becomes (far·z − near·far)/(far − near) and w becomes z. At z = near that gives 0, and
        // at z = far it gives far/far = 1, so depth maps to 0..1.
        out->m[2][2] = fx_sdiv(far, range);
        out->m[2][3] = -fx_sdiv(vm_mul(near, far), range);
    }
    out->m[3][2] = FX_ONE;
    out->m[3][3] = 0;
}

void mat4_look_at(const vec3* eye, const vec3* target, const vec3* up, mat4* out)
{
    if (!out)
        return;
    vec3 forward, right, up2, d;
    vec3_sub(target, eye, &d);
    // forward is the unit view direction and right is up × forward, normalized. forward × right of
    // two perpendicular unit vectors already has unit length, so up2 is not normalized.
    vec3_normalize(&d, &forward);
    vec3_cross(up, &forward, &d);
    vec3_normalize(&d, &right);
    vec3_cross(&forward, &right, &up2);
    const vec3* rows[3] = {&right, &up2, &forward};
    for (int i = 0; i < 3; i++) {
        out->m[i][0] = rows[i]->x;
        out->m[i][1] = rows[i]->y;
        out->m[i][2] = rows[i]->z;
        // Each basis row's dot with eye, negated, sends the eye to the origin: the matrix takes
        // (eye, 1) to about (0, 0, 0, 1).
        out->m[i][3] = -vec3_dot(rows[i], eye);
    }
    out->m[3][0] = 0;
    out->m[3][1] = 0;
    out->m[3][2] = 0;
    out->m[3][3] = FX_ONE;
}
