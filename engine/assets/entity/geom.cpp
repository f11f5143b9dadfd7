// geom.cpp -- the collision tests. Squares, cross products and dot products are formed in
// wider integers than their 16.16 inputs: at a few hundred units a 16.16 square no longer
// fits 32 bits, and a wrapped square would report a far object as touching.
#include "engine/assets/entity/geom.h"

#include "engine/math/fixed.h"

// 128-bit integers, a GCC and Clang extension, hold products of the 64-bit components below
// without wrapping.
typedef __int128 geom_wide;

// A point or vector with 64-bit components, so differences of 16.16 values never wrap.
struct geom_v {
    int64_t x, y, z;
};

// Widens each 32-bit component, so later differences and products are formed in 64 bits.
static geom_v geom_of(const vec3* v)
{
    return {v->x, v->y, v->z};
}

static geom_v geom_sub(geom_v a, geom_v b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// 16.16 product through a 128-bit intermediate: 3*FX_ONE times FX_ONE/2 gives 98304, which is 1.5.
static int64_t geom_mul(int64_t a, int64_t b)
{
    return (int64_t)(((geom_wide)a * b) >> 16);
}

// The point a fraction t of the way along d from a, with t in 16.16.
static geom_v geom_add_scaled(geom_v a, geom_v d, int64_t t)
{
    return {a.x + geom_mul(d.x, t), a.y + geom_mul(d.y, t), a.z + geom_mul(d.z, t)};
}

// 16.16 dot product: each product shifted, the sum in 64 bits.
static int64_t geom_dot(geom_v a, geom_v b)
{
    return geom_mul(a.x, b.x) + geom_mul(a.y, b.y) + geom_mul(a.z, b.z);
}

// Unshifted dot product (32.32 scale).
static geom_wide geom_dot_raw(geom_v a, geom_v b)
{
    return (geom_wide)a.x * b.x + (geom_wide)a.y * b.y + (geom_wide)a.z * b.z;
}

// Clamps symmetrically to plus or minus INT32_MAX, so negating a saturated value stays in range.
static int32_t geom_sat(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < -INT32_MAX ? -INT32_MAX : (int32_t)v;
}

// Floor square root of a 128-bit value; 0 for zero or negative input.
static int64_t geom_isqrt_wide(geom_wide v)
{
    if (v <= 0)
        return 0;
    if (v <= (geom_wide)UINT64_MAX)
        return (int64_t)fx_isqrt((uint64_t)v);
    // Beyond 64 bits: whole-number Newton steps from a power-of-two guess above the root.
    int bits = 0;
    for (geom_wide t = v; t > 0; t >>= 1)
        bits++;
    // v is below 2^bits, so 2^((bits+1)/2) is at or above its root, and the Newton steps fall
    // towards the root from above.
    geom_wide x = (geom_wide)1 << ((bits + 1) / 2);
    for (;;) {
        // x shrinks on each step until it stops falling, and is then the floor root. For v = 2^66
        // the guess 2^34 falls to 2^33 within a few steps.
        geom_wide y = (x + v / x) >> 1;
        if (y >= x)
            return (int64_t)x;
        x = y;
    }
}

// 16.16 length from the exact sum of squares.
static int64_t geom_length(geom_v d)
{
    // The sum of squares is at 32.32 scale, so its root is the 16.16 length; d of (3,4,0) units
    // gives 5*FX_ONE.
    return geom_isqrt_wide(geom_dot_raw(d, d));
}

// 16.16 squared length, compared with a squared radius formed the same way.
static geom_wide geom_length_sq(geom_v d)
{
    return geom_dot_raw(d, d) >> 16;
}

// Formed on the same scale as geom_length_sq, so r = 2*FX_ONE gives 4*FX_ONE and can be compared
// directly with a squared length.
static geom_wide geom_square(int64_t r)
{
    return ((geom_wide)r * r) >> 16;
}

// Each value is saturated to 32 bits before it is stored in the contact.
static void geom_set(geom_contact* out, int64_t nx, int64_t ny, int64_t nz, int64_t depth)
{
    out->nx = geom_sat(nx);
    out->ny = geom_sat(ny);
    out->nz = geom_sat(nz);
    out->depth = geom_sat(depth);
}

// d divided by its (positive) length.
static void geom_set_normalised(geom_contact* out, geom_v d, int64_t len, int64_t depth)
{
    // Each component is shifted up by 16 and divided by len, giving a 16.16 unit vector: d of
    // (3,4,0) units with len 5*FX_ONE gives 39321 and 52428.
    geom_set(out, (int64_t)(((geom_wide)d.x << 16) / len), (int64_t)(((geom_wide)d.y << 16) / len),
             (int64_t)(((geom_wide)d.z << 16) / len), depth);
}

// The triangle's unit normal; 0 for a degenerate triangle.
static int geom_tri_normal(geom_v c0, geom_v c1, geom_v c2, geom_v* n)
{
    // The normal follows the corners' order, as the cross product of c1-c0 with c2-c0.
    geom_v e1 = geom_sub(c1, c0);
    geom_v e2 = geom_sub(c2, c0);
    geom_wide cx = ((geom_wide)e1.y * e2.z - (geom_wide)e1.z * e2.y) >> 16;
    geom_wide cy = ((geom_wide)e1.z * e2.x - (geom_wide)e1.x * e2.z) >> 16;
    geom_wide cz = ((geom_wide)e1.x * e2.y - (geom_wide)e1.y * e2.x) >> 16;
    geom_wide m = cx < 0 ? -cx : cx;
    geom_wide my = cy < 0 ? -cy : cy;
    geom_wide mz = cz < 0 ? -cz : cz;
    if (my > m)
        m = my;
    if (mz > m)
        m = mz;
    // A zero cross product, from collinear or coincident corners, leaves every component 0; m is
    // set to 1 only so the divisions below are defined.
    if (m == 0)
        m = 1;
    // Dividing by the largest magnitude makes that component FX_ONE and the others at most FX_ONE.
    // The sum of squares passed to fx_sqrt then stays within 3*FX_ONE and fits 32 bits, whatever
    // the triangle's size.
    int32_t sx = (int32_t)((cx << 16) / m);
    int32_t sy = (int32_t)((cy << 16) / m);
    int32_t sz = (int32_t)((cz << 16) / m);
    int32_t len = fx_sqrt((int32_t)(geom_mul(sx, sx) + geom_mul(sy, sy) + geom_mul(sz, sz)));
    if (len <= 0)
        return 0;
    *n = {fx_sdiv(sx, len), fx_sdiv(sy, len), fx_sdiv(sz, len)};
    return 1;
}

// P in the triangle's plane lies inside or on an edge.
static int geom_inside(geom_v p, geom_v c0, geom_v c1, geom_v c2, geom_v n)
{
    // For each edge, the cross product of the edge with p minus the edge's start, dotted with n,
    // is negative only when p lies outside that edge. A point exactly on an edge gives 0 and
    // counts as inside.
    const geom_v corners[4] = {c0, c1, c2, c0};
    for (int i = 0; i < 3; i++) {
        geom_v e = geom_sub(corners[i + 1], corners[i]);
        geom_v q = geom_sub(p, corners[i]);
        geom_v c = {(int64_t)(((geom_wide)e.y * q.z - (geom_wide)e.z * q.y) >> 16),
                    (int64_t)(((geom_wide)e.z * q.x - (geom_wide)e.x * q.z) >> 16),
                    (int64_t)(((geom_wide)e.x * q.y - (geom_wide)e.y * q.x) >> 16)};
        if (geom_dot(c, n) < 0)
            return 0;
    }
    return 1;
}

// numerator / denominator scaled by 65536, both halved until the denominator fits 31 bits.
static int64_t geom_scaled_quotient(geom_wide num, geom_wide den)
{
    // Halving both parts keeps the ratio nearly the same while the denominator shrinks to 31 bits;
    // a ratio of 1/2 gives 32768, and a zero denominator gives 0.
    while (den > 2147483647) {
        num >>= 1;
        den >>= 1;
    }
    if (den == 0)
        return 0;
    return (int64_t)((num * 65536) / den);
}

static int64_t geom_clamp_unit(int64_t v)
{
    return v < 0 ? 0 : v > FX_ONE ? FX_ONE : v;
}

// Contact of a sphere with an axis-aligned box; the normal points from the box towards the centre.
int geom_sphere_box(const vec3* centre, int32_t radius, const vec3* box_min, const vec3* box_max,
                    geom_contact* out)
{
    geom_v c = geom_of(centre);
    geom_v lo = geom_of(box_min);
    geom_v hi = geom_of(box_max);
    // q is the centre clamped into the box, the box point nearest the centre; q equals the centre
    // only when the centre is inside the box.
    geom_v q = {c.x < lo.x ? lo.x : c.x > hi.x ? hi.x : c.x, c.y < lo.y ? lo.y : c.y > hi.y ? hi.y : c.y,
                c.z < lo.z ? lo.z : c.z > hi.z ? hi.z : c.z};
    if (q.x != c.x || q.y != c.y || q.z != c.z) {
        geom_v d = geom_sub(c, q);
        // Outside the box, contact needs the nearest point to be closer than radius, and the depth
        // is radius minus that distance.
        if (geom_length_sq(d) >= geom_square(radius))
            return 0;
        int64_t len = geom_length(d);
        if (len <= 0)
            return 0;
        geom_set_normalised(out, d, len, radius - len);
        return 1;
    }
    // Inside the box, the sphere is pushed out through the nearest face. Even entries are min
    // faces and get a negative axis, odd entries max faces and a positive axis, and ties go to the
    // lower index. For example, a centre 1 unit inside the min-x face with radius 2 gives normal
    // (-FX_ONE,0,0) and depth 3 units.
    const int64_t dist[6] = {c.x - lo.x, hi.x - c.x, c.y - lo.y, hi.y - c.y, c.z - lo.z, hi.z - c.z};
    int best = 0;
    for (int i = 1; i < 6; i++)
        if (dist[i] < dist[best])
            best = i;
    int64_t axis[3] = {0, 0, 0};
    axis[best / 2] = best % 2 ? FX_ONE : -FX_ONE;
    geom_set(out, axis[0], axis[1], axis[2], radius + dist[best]);
    return 1;
}

int geom_sphere_sphere(const vec3* centre1, int32_t radius1, const vec3* centre2, int32_t radius2,
                       geom_contact* out)
{
    // d points from centre2 to centre1, so the normal pushes sphere 1 away from sphere 2.
    geom_v d = geom_sub(geom_of(centre1), geom_of(centre2));
    // The radius sum is formed in 64 bits, so two large radii cannot wrap.
    int64_t r = (int64_t)radius1 + radius2;
    if (geom_length_sq(d) >= geom_square(r))
        return 0;
    int64_t len = geom_length(d);
    // Coincident centres give no direction, so the contact points along +y with the full radius
    // sum as its depth.
    if (len == 0)
        geom_set(out, 0, FX_ONE, 0, r);
    else
        geom_set_normalised(out, d, len, r - len);
    return 1;
}

int geom_sphere_tri(const vec3* centre, int32_t radius, const vec3* c0, const vec3* c1,
                    const vec3* c2, geom_contact* out)
{
    geom_v c = geom_of(centre);
    geom_v p0 = geom_of(c0), p1 = geom_of(c1), p2 = geom_of(c2);
    geom_v n;
    // A degenerate triangle never reports a contact.
    if (!geom_tri_normal(p0, p1, p2, &n))
        return 0;
    // Signed 16.16 distance of the centre from the plane, positive on the side the normal faces.
    int64_t dist = geom_dot(geom_sub(c, p0), n);
    if (dist > radius || dist < -(int64_t)radius)
        return 0;
    geom_v on_plane = {c.x - geom_mul(n.x, dist), c.y - geom_mul(n.y, dist), c.z - geom_mul(n.z, dist)};
    // When the centre projects inside the triangle, the face normal on the centre's side is used,
    // with depth radius minus the distance.
    if (geom_inside(on_plane, p0, p1, p2, n)) {
        if (dist >= 0)
            geom_set(out, n.x, n.y, n.z, radius - dist);
        else
            geom_set(out, -n.x, -n.y, -n.z, radius + dist);
        return 1;
    }
    // Otherwise the nearest point on the three edges decides; best_sq starts at -1 so the first
    // edge is always taken.
    const geom_v corners[4] = {p0, p1, p2, p0};
    geom_v best = p0;
    geom_wide best_sq = -1;
    for (int i = 0; i < 3; i++) {
        geom_v a = corners[i];
        geom_v b = corners[i + 1];
        geom_v d = geom_sub(b, a);
        geom_wide len_sq = geom_dot_raw(d, d);
        geom_wide along = geom_dot_raw(geom_sub(c, a), d);
        geom_v q = a;
        // The projection along the edge is clamped: at or before the start the start corner is
        // used, and at or past the end the end corner.
        if (len_sq > 0 && along > 0) {
            if (along < len_sq)
                q = geom_add_scaled(a, d, geom_scaled_quotient(along, len_sq));
            else
                q = b;
        }
        geom_v to = geom_sub(c, q);
        geom_wide sq = geom_dot_raw(to, to);
        if (best_sq < 0 || sq < best_sq) {
            best_sq = sq;
            best = q;
        }
    }
    geom_v diff = geom_sub(c, best);
    if (geom_length_sq(diff) >= geom_square(radius))
        return 0;
    int64_t len = geom_length(diff);
    // A centre lying exactly on the boundary has no direction from it, so the face normal on the
    // centre's side is used instead, with the full radius as depth.
    if (len > 0)
        geom_set_normalised(out, diff, len, radius - len);
    else if (dist >= 0)
        geom_set(out, n.x, n.y, n.z, radius);
    else
        geom_set(out, -n.x, -n.y, -n.z, radius);
    return 1;
}

// Closest points of the segments a0-a1 and b0-b1 and the contact of spheres there.
static int geom_segments(geom_v a0, geom_v a1, int64_t ra, geom_v b0, geom_v b1, int64_t rb,
                         geom_contact* out)
{
    // s is the parameter on a0-a1 and t the parameter on b0-b1, both 16.16 in 0..FX_ONE. The
    // contact is that of spheres of radius ra and rb centred at the two closest points.
    geom_v d1 = geom_sub(a1, a0);
    geom_v d2 = geom_sub(b1, b0);
    geom_v w = geom_sub(a0, b0);
    // A and E are the squared lengths, and B, C and F the cross terms. F stays unshifted at 32.32
    // and is shifted where it is used.
    int64_t A = geom_dot(d1, d1);
    int64_t E = geom_dot(d2, d2);
    int64_t B = geom_dot(d1, d2);
    int64_t C = geom_dot(d1, w);
    geom_wide F = geom_dot_raw(d2, w);
    geom_wide denom = (geom_wide)A * E - (geom_wide)B * B;
    int64_t s = 0;
    // Parallel or degenerate segments give denom 0, and s then stays at 0.
    if (denom > 0)
        s = geom_clamp_unit(geom_scaled_quotient((F >> 16) * B - (geom_wide)C * E, denom));
    int64_t t = 0;
    if (E > 0) {
        geom_wide f_cleared = F & ~(geom_wide)0xFFFF;
        // B*s and F are both at 32.32 scale, so dividing by the 16.16 value E leaves t in 16.16.
        t = (int64_t)(((geom_wide)B * s + f_cleared) / E);
        // A t beyond either end of the second segment is clamped to that end. s is then recomputed
        // as the point on the first segment nearest that end: -C/A for b0 and (B-C)/A for b1,
        // clamped again.
        if (t < 0) {
            t = 0;
            if (A > 0)
                s = geom_clamp_unit(geom_scaled_quotient(-(geom_wide)C, A));
        } else if (t > FX_ONE) {
            t = FX_ONE;
            if (A > 0)
                s = geom_clamp_unit(geom_scaled_quotient((geom_wide)B - C, A));
        }
    }
    geom_v pa = geom_add_scaled(a0, d1, s);
    geom_v pb = geom_add_scaled(b0, d2, t);
    geom_v diff = geom_sub(pa, pb);
    int64_t r = ra + rb;
    if (geom_length_sq(diff) >= geom_square(r))
        return 0;
    int64_t len = geom_length(diff);
    // Touching or crossing segments give no direction, so +y is used with the full radius sum as
    // depth.
    if (len == 0)
        geom_set(out, 0, FX_ONE, 0, r);
    else
        geom_set_normalised(out, diff, len, r - len);
    return 1;
}

// Treats each moving sphere as a capsule along its path and compares the two paths' closest
// points, regardless of when each sphere is at which point.
int geom_swept_sphere_pair(const vec3* a0, const vec3* a1, int32_t radius_a, const vec3* b0,
                           const vec3* b1, int32_t radius_b, geom_contact* out)
{
    return geom_segments(geom_of(a0), geom_of(a1), radius_a, geom_of(b0), geom_of(b1), radius_b, out);
}

// Keeps the deepest of several candidates: the sphere at each end of the path, the path against
// each edge with radius 0, and the path crossing the triangle itself. out is written only when
// something is found.
int geom_swept_sphere_tri(const vec3* a0, const vec3* a1, int32_t radius, const vec3* c0,
                          const vec3* c1, const vec3* c2, geom_contact* out)
{
    geom_contact best = {};
    int found = 0;
    geom_contact cand;
    const vec3* ends[2] = {a0, a1};
    for (int i = 0; i < 2; i++)
        if (geom_sphere_tri(ends[i], radius, c0, c1, c2, &cand) && (!found || cand.depth > best.depth)) {
            best = cand;
            found = 1;
        }
    geom_v s0 = geom_of(a0), s1 = geom_of(a1);
    geom_v p0 = geom_of(c0), p1 = geom_of(c1), p2 = geom_of(c2);
    const geom_v corners[4] = {p0, p1, p2, p0};
    for (int i = 0; i < 3; i++)
        if (geom_segments(s0, s1, radius, corners[i], corners[i + 1], 0, &cand) &&
            (!found || cand.depth > best.depth)) {
            best = cand;
            found = 1;
        }
    geom_v n;
    if (geom_tri_normal(p0, p1, p2, &n)) {
        int64_t d0 = geom_dot(geom_sub(s0, p0), n);
        int64_t d1 = geom_dot(geom_sub(s1, p0), n);
        // A path with both ends strictly on one side does not cross the plane, and a path lying
        // wholly in the plane is skipped too.
        int same_side = d0 != 0 && d1 != 0 && (d0 < 0) == (d1 < 0);
        if (!(d0 == 0 && d1 == 0) && !same_side) {
            int64_t ad0 = d0 < 0 ? -d0 : d0;
            int64_t ad1 = d1 < 0 ? -d1 : d1;
            // u is the fraction of the path at which it meets the plane: d0 of -1 unit and d1 of 3
            // units give u = FX_ONE/4.
            int64_t u = d0 == 0 ? 0 : d1 == 0 ? FX_ONE : (int64_t)(((geom_wide)ad0 << 16) / (ad0 + ad1));
            geom_v x = geom_add_scaled(s0, geom_sub(s1, s0), u);
            int64_t lowest = d0 < d1 ? d0 : d1;
            // The crossing counts only if it lies inside the triangle and one end is behind the
            // plane. The normal is then the front-facing one, and the depth reaches back to that
            // end: radius 0.5 with lowest at -1 unit gives 1.5 units.
            if (geom_inside(x, p0, p1, p2, n) && lowest < 0) {
                int64_t depth = radius - lowest;
                if (!found || depth > best.depth) {
                    geom_set(&best, n.x, n.y, n.z, depth);
                    found = 1;
                }
            }
        }
    }
    if (found)
        *out = best;
    return found;
}

// Slab test of a ray against an axis-aligned box, with t in multiples of dir limited to 0..limit;
// entry is the first t inside the box, or 0 when the origin starts inside.
int geom_ray_box(const vec3* origin, const vec3* dir, const vec3* box_min, const vec3* box_max,
                 int32_t limit, int32_t* entry)
{
    const int32_t o[3] = {origin->x, origin->y, origin->z};
    const int32_t d[3] = {dir->x, dir->y, dir->z};
    const int32_t lo[3] = {box_min->x, box_min->y, box_min->z};
    const int32_t hi[3] = {box_max->x, box_max->y, box_max->z};
    int64_t tnear = 0;
    int64_t tfar = limit;
    for (int axis = 0; axis < 3; axis++) {
        // A ray parallel to a pair of faces can hit only if its origin lies between them.
        if (d[axis] == 0) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis])
                return 0;
            continue;
        }
        // A component of one raw unit has a reciprocal beyond 32 bits: divide exactly
        // instead of scaling by a saturated reciprocal, which would halve t.
        int64_t t1, t2;
        if (d[axis] == 1 || d[axis] == -1) {
            t1 = (((int64_t)lo[axis] - o[axis]) << 16) * d[axis];
            t2 = (((int64_t)hi[axis] - o[axis]) << 16) * d[axis];
        } else {
            int32_t inv = fx_sdiv(FX_ONE, d[axis]);
            t1 = geom_mul((int64_t)lo[axis] - o[axis], inv);
            t2 = geom_mul((int64_t)hi[axis] - o[axis], inv);
        }
        // Each axis's near and far planes are ordered and narrow the running interval; an empty
        // interval means a miss.
        if (t1 > t2) {
            int64_t swap = t1;
            t1 = t2;
            t2 = swap;
        }
        if (t1 > tnear)
            tnear = t1;
        if (t2 < tfar)
            tfar = t2;
        if (tnear > tfar)
            return 0;
    }
    // A box wholly behind the origin or beyond limit is a miss.
    if (tfar < 0 || tnear > limit)
        return 0;
    if (entry)
        *entry = geom_sat(tnear < 0 ? 0 : tnear);
    return 1;
}

// Ray against an axis-aligned box with no length limit. entry can be negative when the origin is
// inside, and exit is the far crossing. Null pointers or a zero direction return 0.
int geom_ray_aabb(const vec3* origin, const vec3* dir, const vec3* box_min, const vec3* box_max,
                  int32_t* entry, int32_t* exit)
{
    if (!origin || !dir || !box_min || !box_max)
        return 0;
    if (dir->x == 0 && dir->y == 0 && dir->z == 0)
        return 0;
    const int32_t o[3] = {origin->x, origin->y, origin->z};
    const int32_t d[3] = {dir->x, dir->y, dir->z};
    const int32_t lo[3] = {box_min->x, box_min->y, box_min->z};
    const int32_t hi[3] = {box_max->x, box_max->y, box_max->z};
    int32_t tnear = -2147483647;
    int32_t tfar = 2147483647;
    for (int axis = 0; axis < 3; axis++) {
        // Components within 8 raw units of zero are treated as parallel, so fx_div below never
        // gets such a small divisor.
        if (d[axis] >= -8 && d[axis] <= 8) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis])
                return 0;
            continue;
        }
        int32_t t1 = fx_div(geom_sat((int64_t)lo[axis] - o[axis]), d[axis]);
        int32_t t2 = fx_div(geom_sat((int64_t)hi[axis] - o[axis]), d[axis]);
        if (t1 > t2) {
            int32_t swap = t1;
            t1 = t2;
            t2 = swap;
        }
        if (t1 > tnear)
            tnear = t1;
        if (t2 < tfar)
            tfar = t2;
        if (tnear > tfar)
            return 0;
    }
    if (tfar < 0)
        return 0;
    if (entry)
        *entry = tnear;
    if (exit)
        *exit = tfar;
    return 1;
}

// The plane crossing t is the origin's distance to the plane over the direction's rate towards it.
// It is accepted when it lies within 0..limit and the crossing point is inside the triangle.
int geom_ray_tri(const vec3* origin, const vec3* dir, int32_t limit, const vec3* c0,
                 const vec3* c1, const vec3* c2, int32_t* t, vec3* normal)
{
    geom_v p0 = geom_of(c0), p1 = geom_of(c1), p2 = geom_of(c2);
    geom_v n;
    if (!geom_tri_normal(p0, p1, p2, &n))
        return 0;
    geom_v o = geom_of(origin);
    geom_v d = geom_of(dir);
    int64_t v = geom_dot(d, n);
    // A direction nearly parallel to the plane, with a dot product of 16 raw units or less in
    // magnitude, is a miss.
    if (v >= -16 && v <= 16)
        return 0;
    int32_t hit = fx_sdiv(geom_sat(geom_dot(geom_sub(p0, o), n)), geom_sat(v));
    if (hit < 0 || hit > limit)
        return 0;
    if (!geom_inside(geom_add_scaled(o, d, hit), p0, p1, p2, n))
        return 0;
    if (t)
        *t = hit;
    if (normal) {
        // The returned normal faces back against the ray: n itself when the ray runs into the
        // triangle's front, negated otherwise.
        int32_t sign = v <= 0 ? 1 : -1;
        *normal = {(int32_t)(sign * n.x), (int32_t)(sign * n.y), (int32_t)(sign * n.z)};
    }
    return 1;
}
