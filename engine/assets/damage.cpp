// damage.cpp -- mesh damage: dents pushed into a mesh's positions with a smooth fall-off
// and kept near a rest shape, and impact wear on the materials of the nearby submeshes
// (lights break, glass cracks, paint roughens).
#include "engine/assets/damage.h"

#include <cstring>

#include "engine/assets/entity/vehicle.h"
#include "engine/assets/material.h"
#include "engine/assets/mesh.h"
#include "engine/math/fixed.h"
#include "engine/render3d/mesh/trimesh.h"

// Strength reaches 1 once the cube root of the impulse reaches 25 in 16.16.
constexpr int32_t DMG_STRENGTH_DIV = 25 * FX_ONE;
// This is the wear weight a submesh must pass before the damage normal map replaces its own.
constexpr int32_t DMG_NORMALMAP_WEAR = 22937;   // 0.35

// This is a 16.16 product; the 64-bit intermediate keeps the product of two 16.16 values from
// overflowing before the shift.
static int32_t dmg_mul(int32_t a, int32_t b) { return (int32_t)(((int64_t)a * b) >> 16); }

// 16.16 squared length of a 64-bit difference, in 64 bits.
static int64_t dmg_len_sq(int64_t x, int64_t y, int64_t z)
{
    return (x * x + y * y + z * z) >> 16;
}

static int32_t dmg_sqrt(int64_t sq16)
{
    // A square too large for fx_sqrt is shifted up by 16 to 32.32, whose integer square root is
    // the 16.16 length.
    return sq16 > INT32_MAX ? (int32_t)fx_isqrt((uint64_t)sq16 << 16) : fx_sqrt((int32_t)sq16);
}

mesh_damage_params* mesh_damage_params_default(mesh_damage_params* p)
{
    if (!p)
        return nullptr;
    // Zeroing first leaves the reserved bytes and every field not set below at 0.
    memset(p, 0, sizeof *p);
    p->enabled = 1;
    // 55705 is 0.85 in 16.16.
    p->wear = 55705;
    p->rough_max = 210;
    p->metal_max = 180;
    p->light_break_impulse = 1200 * FX_ONE;
    p->glass_crack_impulse = 2000 * FX_ONE;
    // At -1 the damage normal map is never swapped in.
    p->damage_normalmap = -1;
    p->break_lights = 1;
    p->crack_glass = 1;
    return p;
}

void vehicle_damage_defaults(veh_damage_tuning* t)
{
    if (!t)
        return;
    // These are 16.16 values: 0.4 to 1.5 for the radius, 0.08 for the depth, 0.12 for the offset,
    // 1.5 for the depth divisor and 0.35 for the blend.
    t->dent_radius_min = 26214;
    t->dent_radius_max = 98304;
    t->unused = 3932;
    t->dent_depth_max = 5242;
    t->dent_offset_max = 7864;
    t->dent_depth_divisor = 98304;
    t->dent_blend = 22937;
    mesh_damage_params_default(&t->wear_params);
}

int mesh_dent(zms_mesh* mesh, const vec4* rest, const vec3* point, const vec3* dir, int32_t radius,
              int32_t depth, int32_t max_offset)
{
    if (!mesh || !point || !dir || radius <= 0 || depth <= 0)
        return 0;
    // The dent is written into the pose when there is one, with the base vertices as rest. Without
    // a pose, rest is the very buffer being moved, so the offset cap then limits only this one
    // dent.
    vec4* target = mesh->pose ? mesh->pose : mesh->vertices;
    if (!target || mesh->vertex_count == 0)
        return 0;
    if (!rest)
        rest = mesh->vertices ? mesh->vertices : target;
    vec3 n;
    vec3_normalize(dir, &n);
    // A zero direction normalizes to zero and could move nothing.
    if (n.x == 0 && n.y == 0 && n.z == 0)
        return 0;
    // The radius and offset are squared in 16.16 so they compare directly with dmg_len_sq.
    int64_t r_sq = ((int64_t)radius * radius) >> 16;
    int64_t off_sq = ((int64_t)max_offset * max_offset) >> 16;
    int moved = 0;
    for (int i = 0; i < mesh->vertex_count; i++) {
        vec4* p = &target[i];
        int64_t dx = (int64_t)p->x - point->x, dy = (int64_t)p->y - point->y,
                dz = (int64_t)p->z - point->z;
        // A per-axis box test drops far vertices before any squaring.
        if (dx < -radius || dx > radius || dy < -radius || dy > radius || dz < -radius ||
            dz > radius)
            continue;
        int64_t d_sq = dmg_len_sq(dx, dy, dz);
        if (d_sq >= r_sq)
            continue;
        // t runs from 0 at the point to 1 at the radius.
        int32_t t = fx_sdiv(dmg_sqrt(d_sq), radius);
        if (t > FX_ONE)
            t = FX_ONE;
        int32_t u = FX_ONE - t;
        // The weight is depth times the smoothstep u²(3 - 2u): full depth at the point and 0 at
        // the edge. Halfway, u = 0.5 gives 0.25 × 2 = 0.5 of the depth.
        int32_t weight = dmg_mul(dmg_mul(dmg_mul(depth, u), u), 3 * FX_ONE - 2 * u);
        if (weight <= 0)
            continue;
        int64_t nx = p->x + (int64_t)dmg_mul(n.x, weight);
        int64_t ny = p->y + (int64_t)dmg_mul(n.y, weight);
        int64_t nz = p->z + (int64_t)dmg_mul(n.z, weight);
        // A result farther than max_offset from rest is pulled back along the same offset, scaled
        // by max_offset over its length, to lie exactly max_offset away.
        if (max_offset > 0) {
            int64_t ex = nx - rest[i].x, ey = ny - rest[i].y, ez = nz - rest[i].z;
            int64_t e_sq = dmg_len_sq(ex, ey, ez);
            if (e_sq > off_sq) {
                int32_t k = fx_sdiv(max_offset, dmg_sqrt(e_sq));
                nx = rest[i].x + (((int64_t)ex * k) >> 16);
                ny = rest[i].y + (((int64_t)ey * k) >> 16);
                nz = rest[i].z + (((int64_t)ez * k) >> 16);
            }
        }
        *p = {(int32_t)nx, (int32_t)ny, (int32_t)nz, FX_ONE};
        moved++;
    }
    // Normals are recomputed only for a pose that has its own normal buffer.
    if (moved > 0 && mesh->pose && mesh->pose_normals)
        trimesh_recompute_normals(mesh);
    return moved;
}

static uint8_t dmg_raise(int value, int add, int hi)
{
    value += add;
    return (uint8_t)(value < 0 ? 0 : value > hi ? hi : value);
}

// Smallest squared distance (16.16) from point to a hit vertex of the submesh; -1 for none.
static int64_t dmg_nearest(const zms_mesh* mesh, const vec4* pos, const zms_submesh* sm,
                           const vec3* point, int32_t radius)
{
    int64_t r_sq = ((int64_t)radius * radius) >> 16;
    int64_t best = -1;
    // The walk covers the submesh's index range; without an index buffer the indices are the
    // vertex numbers. An index past the buffer ends the walk, while a vertex past the count is
    // only skipped.
    for (int k = 0; k < sm->index_count; k++) {
        int idx = sm->first_index + k;
        int v;
        if (mesh->indices) {
            if (idx >= mesh->index_count)
                break;
            v = mesh->indices[idx];
        } else {
            v = idx;
        }
        if (v >= mesh->vertex_count)
            continue;
        int64_t dx = (int64_t)pos[v].x - point->x, dy = (int64_t)pos[v].y - point->y,
                dz = (int64_t)pos[v].z - point->z;
        if (dx <= -radius || dx >= radius || dy <= -radius || dy >= radius || dz <= -radius ||
            dz >= radius)
            continue;
        int64_t d_sq = dmg_len_sq(dx, dy, dz);
        if (d_sq < r_sq && (best < 0 || d_sq < best))
            best = d_sq;
    }
    return best;
}

static int dmg_glassy(const material* m)
{
    // A material counts as glass when it is transparent, when its name contains "GLASS"
    // (case-sensitive), or when it is both smooth and barely metallic.
    return (m->flags & MAT_TRANSPARENT) || strstr(m->name, "GLASS") ||
           (m->roughness <= 25 && m->metalness <= 30);
}

int mesh_damage_materials(zms_mesh* mesh, const vec3* point, int32_t radius, int32_t impulse,
                          const mesh_damage_params* p)
{
    if (!mesh || !point || !p || !p->enabled || radius <= 0 || impulse <= 0 || !mesh->submeshes ||
        mesh->submesh_count == 0)
        return 0;
    const vec4* pos = mesh->pose ? mesh->pose : mesh->vertices;
    if (!pos || !mesh->vertices)
        return 0;
    int32_t strength = fx_clamp_b(fx_sdiv(fx_cbrt(impulse), DMG_STRENGTH_DIV), 0, FX_ONE);
    int changed = 0;
    for (int s = 0; s < mesh->submesh_count; s++) {
        const zms_submesh* sm = &mesh->submeshes[s];
        material* m = mat_get(sm->material);
        if (!m || !m->name)
            continue;
        int64_t nearest = dmg_nearest(mesh, pos, sm, point, radius);
        if (nearest < 0)
            continue;
        // fall is 1 for a vertex at the point and 0 at the radius, and it scales the strength into
        // w.
        int32_t fall = fx_clamp_b(FX_ONE - fx_sdiv(dmg_sqrt(nearest), radius), 0, FX_ONE);
        int32_t w = dmg_mul(fall, strength);
        if (w <= 0)
            continue;
        // Lights are tested first, so an emissive glass material is treated as a light. With
        // break_lights off, a lit material falls through to the glass or paint branch.
        int lit = (m->flags & MAT_EMISSIVE) || m->emissive_intensity != 0;
        if (lit && p->break_lights) {
            // Below the threshold the submesh is skipped entirely and takes no wear.
            if (impulse < p->light_break_impulse)
                continue;
            // q is the impulse over twice the threshold: at the threshold the intensity halves,
            // and at twice the threshold or more it drops to 0.
            int32_t q = fx_sdiv(impulse, p->light_break_impulse * 2);
            m->emissive_intensity =
                q > FX_ONE ? 0 : (uint8_t)((m->emissive_intensity * (int64_t)(FX_ONE - q)) >> 16);
            m->roughness = dmg_raise(m->roughness, 80, 240);
            changed++;
        } else if (dmg_glassy(m) && p->crack_glass) {
            if (impulse < p->glass_crack_impulse)
                continue;
            // Glass gains up to 120 × w in roughness, capped at 200; for example, w = 0.5 adds 60.
            m->roughness = dmg_raise(m->roughness, dmg_mul(w, 120 * FX_ONE) >> 16, 200);
            changed++;
        } else {
            // Other materials move ww = w × wear of the way to their maxima, metalness at half
            // that rate. Roughness 100 with a maximum of 210 and ww = 0.5 becomes 155.
            int32_t ww = dmg_mul(w, p->wear);
            if (m->roughness < p->rough_max)
                m->roughness = dmg_raise(m->roughness, (int)(((int64_t)(p->rough_max - m->roughness) * ww) >> 16),
                                         p->rough_max);
            if (m->metalness < p->metal_max)
                m->metalness = dmg_raise(m->metalness, (int)(((int64_t)(p->metal_max - m->metalness) * (ww / 2)) >> 16),
                                         p->metal_max);
            if (p->damage_normalmap >= 0 && w > DMG_NORMALMAP_WEAR)
                m->normalmap = (uint16_t)p->damage_normalmap;
            changed++;
        }
    }
    return changed;
}
