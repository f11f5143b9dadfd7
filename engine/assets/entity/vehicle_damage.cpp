// vehicle_damage.cpp -- vehicle body damage: a private copy of the body (own positions,
// normals, submeshes and up to eight cloned materials) that impacts dent and wear, repairs
// blend back and dropping the damage frees.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/assets/damage.h"
#include "engine/assets/entity/ent.h"
#include "engine/assets/material.h"
#include "engine/math/fixed.h"
#include "engine/render3d/mesh/trimesh.h"

constexpr int32_t VDMG_STRENGTH_DIV = 25 * FX_ONE;
constexpr int32_t VDMG_HIGH = 45875;          // 0.7: the roof and upper body
constexpr int32_t VDMG_HIGH_FACTOR = 26214;   // 0.4
constexpr int32_t VDMG_FLATTEN_Y = 13107;     // 0.2
constexpr int32_t VDMG_NORMALMAP_BACK = 52427;   // 0.8
constexpr int VDMG_NAME = 48;

static void vdmg_save(veh_damage_material* r, const material* m)
{
    r->roughness = m->roughness;
    r->metalness = m->metalness;
    r->emissive_intensity = m->emissive_intensity;
    r->alpha = m->alpha;
    r->normalmap = m->normalmap;
    r->texture = m->texture;
}

// The record's material when it is a used slot, else null.
static material* vdmg_material(const veh_damage_material* r)
{
    material* m = mat_get(r->slot);
    return m && m->name ? m : nullptr;
}

// Frees the dent buffers, the submesh copy and the cloned materials, then points the vehicle and
// slot back at base_body_mesh when one is set. With no damage active, the frees get null pointers
// and the loop runs zero times.
void ent_vehicle_drop_damage(ent_slot* slot)
{
    if (!slot)
        return;
    veh_state* v = &slot->vehicle;
    free(v->dent_vertices);
    free(v->dent_normals);
    v->dent_vertices = nullptr;
    v->dent_normals = nullptr;
    // Only cloned records own their material slot. An uncloned record names a shared material,
    // which stays in the table.
    for (int i = 0; i < v->damage_material_count && i < VEH_DAMAGE_MATERIALS; i++) {
        if (v->damage_materials[i].cloned) {
            mat_slot_free(v->damage_materials[i].slot);
            v->damage_materials[i].cloned = 0;
        }
    }
    v->damage_material_count = 0;
    free(v->submesh_copy);
    v->submesh_copy = nullptr;
    // body_copy's pose and submesh pointers named the buffers freed above, so they are cleared
    // rather than left dangling.
    v->body_copy.pose = nullptr;
    v->body_copy.pose_normals = nullptr;
    v->body_copy.submeshes = nullptr;
    if (v->base_body_mesh) {
        v->body_mesh = v->base_body_mesh;
        slot->mesh = v->base_body_mesh;
    }
    v->damage_active = 0;
}

// Needs submesh_copy to hold at least min(submesh_count, 8) entries. Each of those submeshes gets
// its material cloned under a name made unique by the record's address. submesh_copy is then
// pointed at the clone, so wear changes only this vehicle. Submeshes past the eighth keep their
// shared materials.
static void vdmg_clone_materials(veh_state* v, const zms_mesh* body)
{
    v->damage_material_count =
        (uint8_t)(body->submesh_count < VEH_DAMAGE_MATERIALS ? body->submesh_count
                                                              : VEH_DAMAGE_MATERIALS);
    for (int i = 0; i < v->damage_material_count; i++) {
        veh_damage_material* r = &v->damage_materials[i];
        memset(r, 0, sizeof *r);
        r->slot = (int16_t)v->submesh_copy[i].material;
        material* m = vdmg_material(r);
        // A record whose slot is out of range or unnamed stays zeroed apart from its slot. Repairs
        // skip it because vdmg_material returns null again.
        if (!m)
            continue;
        char name[VDMG_NAME];
        snprintf(name, sizeof name, "%s_INST_%p", m->name, (void*)r);
        int clone = mat_clone(r->slot, name);
        // When the clone fails, the record keeps the shared slot with cloned 0, so dropping the
        // damage leaves that slot alone.
        if (clone >= 0) {
            r->slot = (int16_t)clone;
            v->submesh_copy[i].material = (uint16_t)clone;
            r->cloned = 1;
        }
        // Saves from r->slot, which is the clone when one was made.
        vdmg_save(r, mat_get(r->slot));
    }
}

// Dropping earlier damage first restores body_mesh to the base body, so the copy is always taken
// from the pristine mesh when a base is set. An empty body, or a failed allocation of
// dent_vertices, returns with damage_active still 0.
void ent_vehicle_make_deformable(ent_slot* slot, const veh_damage_tuning* tuning)
{
    if (!slot || !(slot->flags & ENT_VEHICLE))
        return;
    veh_state* v = &slot->vehicle;
    if (v->damage_active)
        ent_vehicle_drop_damage(slot);
    zms_mesh* body = v->body_mesh;
    if (!body || body->vertex_count == 0)
        return;
    if (tuning)
        v->damage_tuning = *tuning;
    else
        vehicle_damage_defaults(&v->damage_tuning);
    // calloc leaves dent_vertices zeroed when the body has no vertex array to copy.
    size_t bytes = (size_t)body->vertex_count * sizeof(vec4);
    v->dent_vertices = (vec4*)calloc(body->vertex_count, sizeof(vec4));
    if (!v->dent_vertices)
        return;
    if (body->vertices)
        memcpy(v->dent_vertices, body->vertices, bytes);
    v->dent_normals = nullptr;
    if (body->normals) {
        v->dent_normals = (vec4*)malloc(bytes);
        if (v->dent_normals)
            memcpy(v->dent_normals, body->normals, bytes);
    }
    // Every other pointer of the copy still refers to the body's data. Only the pose, pose normals
    // and submeshes become this vehicle's own.
    v->body_copy = *body;
    v->body_copy.pose = v->dent_vertices;
    v->body_copy.pose_normals = v->dent_normals;
    v->damage_material_count = 0;
    v->submesh_copy = nullptr;
    // A body without a submesh list keeps the shared one: there is nothing to copy.
    if (body->submeshes && body->submesh_count != 0) {
        v->submesh_copy = (zms_submesh*)malloc((size_t)body->submesh_count * sizeof(zms_submesh));
        if (v->submesh_copy) {
            memcpy(v->submesh_copy, body->submeshes,
                   (size_t)body->submesh_count * sizeof(zms_submesh));
            vdmg_clone_materials(v, body);
        }
    }
    v->body_copy.submeshes = v->submesh_copy ? v->submesh_copy : body->submeshes;
    v->body_mesh = &v->body_copy;
    slot->mesh = &v->body_copy;
    v->damage_active = 1;
}

// Normals are rebuilt only when both pose buffers exist, so a body without normals is never given
// any.
static void vdmg_recompute(veh_state* v)
{
    if (v->body_copy.pose && v->body_copy.pose_normals)
        trimesh_recompute_normals(&v->body_copy);
}

void ent_vehicle_repair_full(ent_slot* slot)
{
    if (!slot)
        return;
    veh_state* v = &slot->vehicle;
    if (!v->damage_active || !v->dent_vertices)
        return;
    // body_copy.vertices is the body's own array, shared by the copy, so it still holds the
    // undented positions.
    size_t bytes = (size_t)v->body_copy.vertex_count * sizeof(vec4);
    if (v->body_copy.vertices)
        memcpy(v->dent_vertices, v->body_copy.vertices, bytes);
    if (v->body_copy.normals && v->dent_normals)
        memcpy(v->dent_normals, v->body_copy.normals, bytes);
    for (int i = 0; i < v->damage_material_count && i < VEH_DAMAGE_MATERIALS; i++) {
        const veh_damage_material* r = &v->damage_materials[i];
        material* m = vdmg_material(r);
        if (!m)
            continue;
        m->roughness = r->roughness;
        m->metalness = r->metalness;
        m->emissive_intensity = r->emissive_intensity;
        m->alpha = r->alpha;
        m->normalmap = r->normalmap;
        m->texture = r->texture;
    }
    vdmg_recompute(v);
}

// Moves from toward to by amount/65536 of the gap. For example, from 100 to 200 with amount 32768
// gives 150, and from 200 to 100 gives 150 as well.
static uint8_t vdmg_toward(uint8_t from, uint8_t to, int32_t amount)
{
    return (uint8_t)(from + (((int32_t)to - from) * (int64_t)amount >> 16));
}

// Blends positions and material values by amount in 16.16, clamped to 0..FX_ONE. A full amount
// instead runs the full repair, which also restores normals and textures.
void ent_vehicle_repair(ent_slot* slot, int32_t amount)
{
    if (!slot)
        return;
    veh_state* v = &slot->vehicle;
    if (!v->damage_active || !v->dent_vertices || !v->base_body_mesh ||
        !v->base_body_mesh->vertices)
        return;
    amount = fx_clamp_b(amount, 0, FX_ONE);
    if (amount == FX_ONE) {
        ent_vehicle_repair_full(slot);
        return;
    }
    const vec4* shared = v->base_body_mesh->vertices;
    // The smaller vertex count keeps both arrays in range if the two meshes differ.
    int count = v->body_copy.vertex_count < v->base_body_mesh->vertex_count
                    ? v->body_copy.vertex_count
                    : v->base_body_mesh->vertex_count;
    for (int i = 0; i < count; i++) {
        vec4* p = &v->dent_vertices[i];
        p->x = fx_lerp_b(p->x, shared[i].x, amount);
        p->y = fx_lerp_b(p->y, shared[i].y, amount);
        p->z = fx_lerp_b(p->z, shared[i].z, amount);
    }
    for (int i = 0; i < v->damage_material_count && i < VEH_DAMAGE_MATERIALS; i++) {
        const veh_damage_material* r = &v->damage_materials[i];
        material* m = vdmg_material(r);
        if (!m)
            continue;
        m->roughness = vdmg_toward(m->roughness, r->roughness, amount);
        m->metalness = vdmg_toward(m->metalness, r->metalness, amount);
        m->emissive_intensity = vdmg_toward(m->emissive_intensity, r->emissive_intensity, amount);
        m->alpha = vdmg_toward(m->alpha, r->alpha, amount);
        // Partial repairs never restore the texture. The saved normal map comes back only once the
        // amount passes 0.8.
        if (amount > VDMG_NORMALMAP_BACK)
            m->normalmap = r->normalmap;
    }
    vdmg_recompute(v);
}

// The transpose of the body rotation times v: world to body coordinates.
static vec3 vdmg_to_body(const mat4* m, const vec3* d)
{
    vec3 out;
    int32_t* o = &out.x;
    // Component c is column c of m dotted with d. The 64-bit products keep the 16.16 sum from
    // overflowing before the shift.
    for (int c = 0; c < 3; c++)
        o[c] = (int32_t)(((int64_t)m->m[0][c] * d->x + (int64_t)m->m[1][c] * d->y +
                          (int64_t)m->m[2][c] * d->z) >> 16);
    return out;
}

// A first impact makes the body deformable with default tuning. A missing record, or a magnitude
// of zero or less, does nothing.
void ent_vehicle_impact(ent_slot* slot, const int32_t* impact)
{
    if (!slot || !(slot->flags & ENT_VEHICLE) || !impact || impact[13] <= 0)
        return;
    veh_state* v = &slot->vehicle;
    if (!v->damage_active)
        ent_vehicle_make_deformable(slot, nullptr);
    if (!v->damage_active)
        return;
    const veh_damage_tuning* tu = &v->damage_tuning;
    int32_t magnitude = impact[13];
    // s is 0..1; it reaches FX_ONE once fx_cbrt of the magnitude is 25 in 16.16.
    int32_t s = fx_clamp_b(fx_sdiv(fx_cbrt(magnitude), VDMG_STRENGTH_DIV), 0, FX_ONE);
    // Radius runs from min to max with s. For example, min 0.5, max 1.5 and s 0.5 give 1.0.
    int32_t radius = tu->dent_radius_min + ent_mul(tu->dent_radius_max - tu->dent_radius_min, s);

    vec3 a = {impact[4], impact[5], impact[6]};
    vec3 b = {impact[7], impact[8], impact[9]};
    vec3 dir;
    vec3_normalize(&b, &b);
    // A zero second vector leaves the direction as the first vector alone.
    if (b.x == 0 && b.y == 0 && b.z == 0) {
        dir = a;
    } else {
        int32_t ba = vec3_dot(&b, &a);
        // When b points against a, b is moved by a scaled by their dot product before it is
        // renormalised.
        if (ba < 0) {
            b = {b.x - ent_mul(a.x, ba), b.y - ent_mul(a.y, ba), b.z - ent_mul(a.z, ba)};
            vec3_normalize(&b, &b);
        }
        // dent_blend weighs b against a: a t of 0 uses a only, and FX_ONE uses b only.
        int32_t t = tu->dent_blend;
        dir = {ent_mul(b.x, t) + ent_mul(a.x, FX_ONE - t), ent_mul(b.y, t) + ent_mul(a.y, FX_ONE - t),
               ent_mul(b.z, t) + ent_mul(a.z, FX_ONE - t)};
    }
    vec3_normalize(&dir, &dir);

    mat4 M = slot->transform;
    // An all-zero diagonal is treated as an unset transform and rebuilt from the stored Euler
    // angles.
    if (M.m[0][0] == 0 && M.m[1][1] == 0 && M.m[2][2] == 0)
        mat4_rotate_euler(v->angles[0], v->angles[1], v->angles[2], &M);
    vec3 d = {impact[0] - slot->position.x, impact[1] - slot->position.y,
              impact[2] - slot->position.z};
    // Dividing out the body scale puts P in mesh coordinates. A scale of zero, a negative scale or
    // exactly FX_ONE leaves d unchanged.
    if (v->body_scale > 0 && v->body_scale != FX_ONE)
        d = {fx_sdiv(d.x, v->body_scale), fx_sdiv(d.y, v->body_scale), fx_sdiv(d.z, v->body_scale)};
    vec3 P = vdmg_to_body(&M, &d);
    vec3 D = vdmg_to_body(&M, &dir);
    // Shrinking y before renormalising tilts the dent direction towards the body's horizontal
    // plane.
    D.y = ent_mul(D.y, VDMG_FLATTEN_Y);
    vec3_normalize(&D, &D);

    // A divisor of zero or less falls back to one.
    int32_t divisor = tu->dent_depth_divisor > 0 ? tu->dent_depth_divisor : FX_ONE;
    int32_t depth = fx_sdiv(ent_mul(tu->dent_depth_max, s), divisor);
    // Points above VDMG_HIGH in body space dent less. For example, a depth of 0.5 becomes 0.2.
    if (P.y > VDMG_HIGH)
        depth = ent_mul(depth, VDMG_HIGH_FACTOR);
    depth = fx_clamp_b(depth, 0, tu->dent_depth_max);
    // Dents measure against the base body when it has vertices, otherwise against the copy's
    // shared vertices.
    const vec4* rest = v->base_body_mesh && v->base_body_mesh->vertices
                           ? v->base_body_mesh->vertices
                           : v->body_copy.vertices;
    mesh_dent(&v->body_copy, rest, &P, &D, radius, depth, tu->dent_offset_max);
    if (tu->wear_params.enabled)
        mesh_damage_materials(&v->body_copy, &P, radius, magnitude, &tu->wear_params);
}
