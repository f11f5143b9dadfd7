// vehicle.cpp -- vehicles: a rigid body on four ray-cast wheels with springs, dampers,
// anti-roll coupling, tyre grip, drive, brakes and handbrake, kept out of the world by a
// capsule around the body. Where the world finds nothing, the plane y = 0 carries it.
#include <cstring>

#include "engine/assets/entity/cache.h"
#include "engine/assets/entity/ent.h"
#include "engine/math/fixed.h"
#include "engine/render3d/mesh/trimesh.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/query.h"

constexpr int32_t VEH_GRAVITY = -642252;      // -9.8
constexpr int32_t VEH_SPIN_DECAY = 62914;     // 0.96 per step
constexpr int32_t VEH_GRIP_MARGIN = 72089;    // 1.1
constexpr int32_t VEH_CREEP = 64;             // speeds at or below this do not brake
constexpr int32_t VEH_LEVEL_RAY = -100;
constexpr int32_t VEH_SKIN = 64;
constexpr int VEH_MAX_STEPS = 8;            // shorter steps of one update at most
constexpr int32_t VEH_UPRIGHT_MIN = 4096;    // cos of the pitch below which roll is not divided
static const vec3 veh_default_inertia = {1200 * FX_ONE, 1600 * FX_ONE, 800 * FX_ONE};

static int32_t veh_sat(int64_t v)
{
    // The limits are symmetric and leave out INT32_MIN, so negating a result cannot overflow.
    return v > INT32_MAX ? INT32_MAX : v < -INT32_MAX ? -INT32_MAX : (int32_t)v;
}

static vec3 veh_scaled(const vec3* v, int32_t s)
{
    return {ent_mul(v->x, s), ent_mul(v->y, s), ent_mul(v->z, s)};
}

// Forces near the 16.16 limit saturate instead of wrapping.
static vec3 veh_add(vec3 a, vec3 b)
{
    return {veh_sat((int64_t)a.x + b.x), veh_sat((int64_t)a.y + b.y), veh_sat((int64_t)a.z + b.z)};
}

static vec3 veh_cross(const vec3* a, const vec3* b)
{
    vec3 out;
    vec3_cross(a, b, &out);
    return out;
}

// Column c of R; veh_step takes columns 0, 1 and 2 as the body's right, up and forward axes.
static vec3 veh_column(const mat4* m, int c) { return {m->m[0][c], m->m[1][c], m->m[2][c]}; }

static vec3 veh_rotate(const mat4* m, int32_t x, int32_t y, int32_t z)
{
    // w = 0 leaves out the matrix's translation, so only the body-space offset is rotated.
    vec4 in = {x, y, z, 0}, out;
    mat4_mul_vec4(m, &in, &out);
    return {out.x, out.y, out.z};
}

void ent_vehicle_params_default(veh_tuning* t)
{
    if (!t)
        return;
    memset(t, 0, sizeof *t);
    t->mass = 1000 * FX_ONE;
    t->inertia = veh_default_inertia;
    t->body_radius = 26214;
    t->body_length = 117964;
    t->engine_force = 6500 * FX_ONE;
    t->brake_force = 8500 * FX_ONE;
    t->max_steer = fx_deg_to_rad(30 * FX_ONE);
    t->steer_rate = 229376;   // 3.5
    t->linear_drag = 29491;
    t->angular_drag = 3 * FX_ONE;
    t->anti_roll = 1600 * FX_ONE;
    for (int w = 0; w < VEH_WHEELS; w++) {
        veh_wheel_tuning* wt = &t->wheels[w];
        // Odd wheels sit on +x. Wheels 0 and 1 are at the front (+z) and steer; wheels 2 and 3 are
        // at the back and are driven.
        wt->x = (w & 1) ? 78643 : -78643;
        wt->z = w < 2 ? 2 * FX_ONE : -2 * FX_ONE;
        wt->rest_length = 22937;
        wt->travel = 13107;
        wt->spring = 28000 * FX_ONE;
        wt->damper = 2200 * FX_ONE;
        wt->radius = 19660;
        wt->grip = 14 * FX_ONE;
        wt->steers = w < 2;
        wt->driven = w >= 2;
    }
}

void ent_vehicle_setup(ent_slot* slot, zms_mesh* body, zms_mesh* wheel, const veh_tuning* tuning)
{
    if (!slot)
        return;
    slot->flags |= ENT_MESH | ENT_VEHICLE;
    slot->kind = ENT_KIND_VEHICLE;
    veh_state* v = &slot->vehicle;
    // Zeroes all vehicle state, including angles, spin, inputs and wheels. slot->velocity is left
    // as it is.
    memset(v, 0, sizeof *v);
    if (!body)
        body = mesh_cache_get(mesh_cache_load("ASSTS/MESH/GENCAR/GENCAR.ZMS"));
    v->body_mesh = body;
    v->base_body_mesh = body;
    if (!wheel)
        wheel = mesh_cache_get(mesh_cache_load("ASSTS/MESH/GENWHL/GENWHL.ZMS"));
    // With no wheel mesh from either source, the body mesh is drawn as the wheels.
    if (!wheel)
        wheel = mesh_cache_get(mesh_cache_load("ASSTS/MESH/GENCAR/GENCAR.ZMS"));
    v->wheel_mesh = wheel;
    v->body_scale = slot->scale > 0 ? slot->scale : FX_ONE;
    v->wheel_scale = FX_ONE;
    slot->mesh = body;
    slot->scale = v->body_scale;
    mat4_identity(&slot->transform);

    veh_tuning defaults;
    if (!tuning) {
        ent_vehicle_params_default(&defaults);
        tuning = &defaults;
    }
    v->mass = tuning->mass > 0 ? tuning->mass : 1000 * FX_ONE;
    // Inverses are taken once here, so each step multiplies instead of dividing. A non-positive
    // inertia axis falls back to the default value for that axis.
    v->inv_mass = fx_sdiv(FX_ONE, v->mass);
    v->inertia = tuning->inertia;
    const int32_t* in = &tuning->inertia.x;
    const int32_t* stock = &veh_default_inertia.x;
    int32_t* inv = &v->inv_inertia.x;
    for (int i = 0; i < 3; i++)
        inv[i] = fx_sdiv(FX_ONE, in[i] > 0 ? in[i] : stock[i]);
    v->body_offset = tuning->body_offset;
    v->body_radius = tuning->body_radius;
    v->body_length = tuning->body_length;
    v->engine_force = tuning->engine_force;
    v->brake_force = tuning->brake_force;
    v->max_steer = tuning->max_steer;
    v->steer_rate = tuning->steer_rate;
    v->linear_drag = tuning->linear_drag;
    v->angular_drag = tuning->angular_drag;
    v->anti_roll = tuning->anti_roll;
    for (int w = 0; w < VEH_WHEELS; w++) {
        veh_wheel* wh = &v->wheels[w];
        wh->tuning = tuning->wheels[w];
        wh->length = wh->tuning.rest_length;
        mat4_identity(&wh->transform);
        // The wheel starts straight below its mount by the rest length, in world axes, because the
        // angles start at zero.
        wh->centre = {slot->position.x + wh->tuning.x, slot->position.y + wh->tuning.y - wh->tuning.rest_length,
                      slot->position.z + wh->tuning.z, slot->position.w};
    }
}

static int32_t veh_clamp(int32_t x, int32_t lo, int32_t hi) { return fx_clamp_b(x, lo, hi); }

void ent_vehicle_set_input(ent_slot* slot, int32_t throttle, int32_t steering, int32_t brake,
                           int32_t handbrake)
{
    if (!slot || !(slot->flags & ENT_VEHICLE))
        return;
    // Throttle and steering lie in -1..1, with negative throttle reversing. Brake lies in 0..1,
    // and handbrake is stored as 0 or 1.
    slot->vehicle.throttle = veh_clamp(throttle, -FX_ONE, FX_ONE);
    slot->vehicle.steering = veh_clamp(steering, -FX_ONE, FX_ONE);
    slot->vehicle.brake = veh_clamp(brake, 0, FX_ONE);
    slot->vehicle.handbrake = handbrake ? 1 : 0;
}

// A loaded world is the only ground there is; without one the plane y = 0 stands in.
static const world_compiled* veh_world()
{
    const world_compiled* w = world_compiled_get();
    // A world with no nodes also counts as no world.
    return w && w->ready && w->node_count != 0 ? w : nullptr;
}

// Ray straight down the body's up axis from the wheel's mount. In a world, a ray that finds
// nothing has no ground: the stand-in plane would hold a car up over a pit, and under a
// world lower than y = 0 it would seize every wheel at full compression.
static int veh_wheel_ray(const vec3* start, const vec3* dir, int32_t length, int32_t* t,
                         vec3* normal)
{
    const world_compiled* w = veh_world();
    if (w)
        return world_raycast(w, start, dir, length, t, normal);
    *normal = {0, FX_ONE, 0};
    // A start below the plane hits at distance 0, which holds the wheel at full compression.
    if (start->y < 0) {
        *t = 0;
        return 1;
    }
    // Rays that do not point far enough down miss the plane. Otherwise t is the distance along the
    // ray to y = 0: for example, start y 1.0 and dir y -1.0 give t = 1.0.
    if (dir->y >= VEH_LEVEL_RAY)
        return 0;
    *t = fx_sdiv(start->y, -dir->y);
    return 1;
}

static void veh_steer(veh_state* v, veh_wheel* wh, int32_t dt)
{
    if (!wh->tuning.steers) {
        wh->steer_angle = 0;
        return;
    }
    // The angle moves towards the target by at most steer_rate × dt per step. For example, with a
    // target of 0.5 and a step of 0.175, the angle goes 0.175, then 0.35, then 0.5. Wheels that do
    // not steer are set straight at once.
    int32_t target = ent_mul(v->steering, v->max_steer);
    int32_t step = ent_mul(v->steer_rate, dt);
    int32_t diff = target - wh->steer_angle;
    if (diff > step)
        wh->steer_angle += step;
    else if (diff < -step)
        wh->steer_angle -= step;
    else
        wh->steer_angle = target;
}

static void veh_suspension(ent_slot* slot, veh_wheel* wh, const mat4* R, const vec3* up)
{
    veh_state* v = &slot->vehicle;
    vec3 r = veh_rotate(R, wh->tuning.x, wh->tuning.y, wh->tuning.z);
    vec3 start = {slot->position.x + r.x, slot->position.y + r.y, slot->position.z + r.z};
    vec3 dir = {-up->x, -up->y, -up->z};
    // The ray reaches the rest length plus the tyre radius, the furthest point at which the tyre
    // can still touch.
    int32_t L = wh->tuning.rest_length + wh->tuning.radius;
    int32_t t = 0;
    vec3 n;
    if (!veh_wheel_ray(&start, &dir, L, &t, &n) || t > L) {
        wh->contact = 0;
        wh->length = wh->tuning.rest_length;
        wh->compression = 0;
        wh->force = 0;
        return;
    }
    wh->contact = 1;
    // The length is the hit distance less the radius, held between rest - travel and rest, so
    // compression runs from 0 to travel. For example, rest 0.35, travel 0.2, radius 0.3 and t 0.5
    // give length 0.2 and compression 0.15.
    wh->length = veh_clamp(t - wh->tuning.radius, wh->tuning.rest_length - wh->tuning.travel, wh->tuning.rest_length);
    wh->compression = wh->tuning.rest_length - wh->length;
    wh->normal = n;
    wh->point = {start.x + ent_mul(dir.x, t), start.y + ent_mul(dir.y, t),
                 start.z + ent_mul(dir.z, t), FX_ONE};
    // The mount's velocity is the body's velocity plus angular velocity × offset.
    vec3 vp = veh_add(slot->velocity, veh_cross(&v->angular_velocity, &r));
    // Spring and damper in 64 bits: stiff springs times speeds overflow 32.
    int64_t force = (((int64_t)wh->tuning.spring * wh->compression) >> 16) -
                    (((int64_t)wh->tuning.damper * vec3_dot(&vp, up)) >> 16);
    // The damper subtracts the mount's speed along up. The total is floored at 0, so the
    // suspension only pushes and never pulls the body down.
    wh->force = force < 0 ? 0 : veh_sat(force);
}

static void veh_anti_roll(veh_state* v)
{
    // For each axle, the compression difference times anti_roll is subtracted from the more
    // compressed wheel and added to the other. Only wheels in contact change, and no force goes
    // below 0.
    int32_t front = ent_mul(v->wheels[0].compression - v->wheels[1].compression, v->anti_roll);
    int32_t rear = ent_mul(v->wheels[2].compression - v->wheels[3].compression, v->anti_roll);
    const int32_t delta[VEH_WHEELS] = {-front, front, -rear, rear};
    for (int w = 0; w < VEH_WHEELS; w++) {
        veh_wheel* wh = &v->wheels[w];
        if (wh->contact) {
            int64_t f = (int64_t)wh->force + delta[w];
            wh->force = f < 0 ? 0 : veh_sat(f);
        }
    }
}

static void veh_tyre(ent_slot* slot, int w, int driven, const mat4* R, const vec3* up,
                     const vec3* fwd, const vec3* right, int32_t dt, vec3* F, vec3* T)
{
    veh_state* v = &slot->vehicle;
    veh_wheel* wh = &v->wheels[w];
    vec3 r = veh_rotate(R, wh->tuning.x, wh->tuning.y, wh->tuning.z);
    // A steered wheel uses the basis f = fwd·cos + right·sin and s = right·cos − fwd·sin.
    vec3 f = *fwd, s = *right;
    if (wh->steer_angle != 0) {
        int32_t c = fx_cos(wh->steer_angle), sn = fx_sin(wh->steer_angle);
        vec3 fc = veh_scaled(fwd, c), fs = veh_scaled(fwd, sn);
        vec3 rc = veh_scaled(right, c), rs = veh_scaled(right, sn);
        f = veh_add(fc, rs);
        s = {rc.x - fs.x, rc.y - fs.y, rc.z - fs.z};
    }
    vec3 vp = veh_add(slot->velocity, veh_cross(&v->angular_velocity, &r));
    int32_t vf = vec3_dot(&vp, &f);
    int32_t vs = vec3_dot(&vp, &s);
    if (!wh->contact) {
        wh->spin_rate = ent_mul(wh->spin_rate, VEH_SPIN_DECAY);
    } else {
        // The engine force is shared equally among the driven wheels; driven is at least 1.
        int32_t drive = wh->tuning.driven ? ent_mul(v->throttle, v->engine_force / driven) : 0;
        int32_t sign = vf > 0 ? FX_ONE : -FX_ONE;
        int32_t vf_abs = vf < 0 ? -vf : vf;
        int32_t brake = 0;
        // The brake opposes the sign of the forward speed. At or below VEH_CREEP there is no brake
        // force.
        if (v->brake > 0 && vf_abs > VEH_CREEP)
            brake = -ent_mul(ent_mul(v->brake, v->brake_force), sign);
        // Side grip is the sideways speed times the tyre's grip, limited to 1.1 × the suspension
        // force. For example, a force of 3000 gives a limit of 3300, so vs 300 at grip 14 (4200)
        // is cut to 3300.
        int32_t limit = ent_mul(wh->force, VEH_GRIP_MARGIN);
        // The handbrake acts on the rear wheels (2 and 3) only. It applies the full brake_force in
        // place of the pedal brake and quarters their grip limit.
        if (v->handbrake && w >= 2) {
            if (vf_abs > VEH_CREEP)
                brake = -ent_mul(v->brake_force, sign);
            limit >>= 2;
        }
        int32_t lateral = veh_clamp(-ent_mul(vs, wh->tuning.grip), -limit, limit);
        vec3 force = veh_add(veh_add(veh_scaled(up, wh->force), veh_scaled(&f, drive + brake)),
                             veh_scaled(&s, lateral));
        *F = veh_add(*F, force);
        *T = veh_add(*T, veh_cross(&r, &force));
        // A wheel in contact spins at forward speed over radius. A wheel in the air loses spin by
        // 0.96 each step.
        wh->spin_rate = fx_sdiv(vf, wh->tuning.radius);
    }
    wh->spin_angle = fx_wrap_b(wh->spin_angle + ent_mul(wh->spin_rate, dt), FX_TWO_PI_Q16);
    // The centre sits below the mount by the suspension length, along up, and is where the wheel
    // is drawn.
    wh->centre = {slot->position.x + r.x - ent_mul(up->x, wh->length),
                  slot->position.y + r.y - ent_mul(up->y, wh->length),
                  slot->position.z + r.z - ent_mul(up->z, wh->length), FX_ONE};
    mat4 steer, spin, local;
    mat4_rotate_euler(0, wh->steer_angle, 0, &steer);
    mat4_rotate_euler(wh->spin_angle, 0, 0, &spin);
    mat4_mul(&steer, &spin, &local);
    // Wheel orientation is body rotation × steer × spin.
    mat4_mul(R, &local, &wh->transform);
}

// The angular velocity is about the world's axes; the angles are a yaw, a pitch about the
// yawed x axis and a roll about the body's forward axis. Adding the one to the other axis by
// axis only holds for a level car facing +z: facing any other way, a roll torque would turn
// the pitch and a pitch torque the roll, and the car would rock itself over. These are the
// rates of the angles that give that angular velocity.
static void veh_angle_rates(const veh_state* v, int32_t rates[3])
{
    const vec3* w = &v->angular_velocity;
    int32_t sa = fx_sin(v->angles[0]), ca = fx_cos(v->angles[0]);
    int32_t sb = fx_sin(v->angles[1]), cb = fx_cos(v->angles[1]);
    int32_t about_forward = veh_sat((int64_t)ent_mul(sb, w->x) + ent_mul(cb, w->z));
    // Standing on its nose the roll and the yaw are one axis; keep the rate finite there.
    int32_t ca_abs = ca < 0 ? -ca : ca;
    // For a level car facing +z, every angle is 0, so sa = 0, ca = cb = 1 and sb = 0, and the
    // rates are simply (w.x, w.y, w.z).
    int32_t roll = ca_abs > VEH_UPRIGHT_MIN ? fx_sdiv(about_forward, ca) : about_forward;
    rates[0] = veh_sat((int64_t)ent_mul(cb, w->x) - ent_mul(sb, w->z));
    rates[1] = veh_sat((int64_t)w->y + ent_mul(roll, sa));
    rates[2] = roll;
}

static void veh_integrate(ent_slot* slot, vec3 F, const vec3* T, int32_t dt)
{
    veh_state* v = &slot->vehicle;
    // Gravity enters as mass × g added to the vertical force.
    F.y = veh_sat((int64_t)F.y + ent_mul(v->mass, VEH_GRAVITY));
    vec3 drag = veh_scaled(&slot->velocity, v->linear_drag);
    vec3 net = veh_add(F, {-drag.x, -drag.y, -drag.z});
    vec3 acc = veh_scaled(&net, v->inv_mass);
    vec3 adrag = veh_scaled(&v->angular_velocity, v->angular_drag);
    vec3 torque = veh_add(*T, {-adrag.x, -adrag.y, -adrag.z});
    vec3 aacc = {ent_mul(torque.x, v->inv_inertia.x), ent_mul(torque.y, v->inv_inertia.y),
                 ent_mul(torque.z, v->inv_inertia.z)};
    // Velocity is updated first, and the position then moves with the new velocity.
    slot->velocity = veh_add(slot->velocity, veh_scaled(&acc, dt));
    v->angular_velocity = veh_add(v->angular_velocity, veh_scaled(&aacc, dt));
    vec3 step = veh_scaled(&slot->velocity, dt);
    // The position step goes through ent_limit_step with the capsule's radius.
    ent_limit_step(&step, v->body_radius);
    slot->position.x += step.x;
    slot->position.y += step.y;
    slot->position.z += step.z;
    int32_t rates[3];
    veh_angle_rates(v, rates);
    for (int i = 0; i < 3; i++)
        v->angles[i] = fx_wrap_b(v->angles[i] + ent_mul(rates[i], dt), FX_TWO_PI_Q16);
}

void ent_vehicle_body_contacts(ent_slot* slot, const geom_contact* c, int n)
{
    veh_state* v = &slot->vehicle;
    for (int k = 0; k < n; k++) {
        vec3 nrm = {c[k].nx, c[k].ny, c[k].nz};
        int32_t push = c[k].depth + VEH_SKIN;
        slot->position.x += ent_mul(nrm.x, push);
        slot->position.y += ent_mul(nrm.y, push);
        slot->position.z += ent_mul(nrm.z, push);
        int32_t d = vec3_dot(&slot->velocity, &nrm);
        if (d < 0) {
            vec3 lose = veh_scaled(&nrm, d);
            slot->velocity = {slot->velocity.x - lose.x, slot->velocity.y - lose.y,
                              slot->velocity.z - lose.z};
        }
        // Each contact halves the spin, so two contacts in one call quarter it. Contacts apply in
        // order, and each later one sees the velocity already corrected.
        v->angular_velocity.x >>= 1;
        v->angular_velocity.y >>= 1;
        v->angular_velocity.z >>= 1;
    }
}

static void veh_body_collision(ent_slot* slot, const vec3* up, const vec3* fwd)
{
    veh_state* v = &slot->vehicle;
    // Only body_offset.y is used, and it places the capsule's centre along the body's up axis.
    vec3 centre = {slot->position.x + ent_mul(up->x, v->body_offset.y),
                   slot->position.y + ent_mul(up->y, v->body_offset.y),
                   slot->position.z + ent_mul(up->z, v->body_offset.y)};
    // The capsule's axis runs body_length along forward, half on each side of the centre.
    vec3 h = veh_scaled(fwd, v->body_length >> 1);
    vec3 a = {centre.x - h.x, centre.y - h.y, centre.z - h.z};
    vec3 b = veh_add(centre, h);
    const world_compiled* w = veh_world();
    geom_contact c[4];
    int n = w ? world_collide_swept(w, &a, &b, v->body_radius, c, 4) : 0;
    // A negative count from the query leaves the body untouched.
    if (n < 0)
        return;
    if (n == 0) {
        if (w)
            return;
        // Without a world, the lower end of the axis is tested against y = 0. For example, radius
        // 0.4 and lowest end 0.1 lift the body by 0.3 plus the skin, and any downward speed is
        // zeroed.
        int32_t m = a.y < b.y ? a.y : b.y;
        if (v->body_radius > m) {
            slot->position.y += v->body_radius - m + VEH_SKIN;
            if (slot->velocity.y < 0)
                slot->velocity.y = 0;
        }
        return;
    }
    ent_vehicle_body_contacts(slot, c, n > 4 ? 4 : n);
}

static void veh_step(ent_slot* slot, int32_t dt)
{
    veh_state* v = &slot->vehicle;
    mat4 R;
    // The orientation is rebuilt from the angles each step. R is kept for drawing, and its columns
    // give the axes used below.
    mat4_rotate_euler(v->angles[0], v->angles[1], v->angles[2], &R);
    slot->transform = R;
    vec3 right = veh_column(&R, 0), up = veh_column(&R, 1), fwd = veh_column(&R, 2);
    int driven = 0;
    for (int w = 0; w < VEH_WHEELS; w++)
        driven += v->wheels[w].tuning.driven ? 1 : 0;
    if (driven < 1)
        driven = 1;
    // Every wheel's steering and suspension run first, because anti-roll needs all four
    // compressions and the tyres need the finished forces.
    for (int w = 0; w < VEH_WHEELS; w++) {
        veh_steer(v, &v->wheels[w], dt);
        veh_suspension(slot, &v->wheels[w], &R, &up);
    }
    veh_anti_roll(v);
    vec3 F = {0, 0, 0}, T = {0, 0, 0};
    for (int w = 0; w < VEH_WHEELS; w++)
        veh_tyre(slot, w, driven, &R, &up, &fwd, &right, dt, &F, &T);
    veh_integrate(slot, F, &T, dt);
    // The body is collided after integration, using the axes from the start of the step.
    veh_body_collision(slot, &up, &fwd);
}

// A body that moved further in one step than its capsule is thick could pass a thin wall
// between two collision tests: a fast vehicle takes several shorter steps (and beyond the
// most steps, each moves at most the capsule's radius).
void ent_vehicle_update(ent_slot* slot, int32_t dt)
{
    if (!slot || !(slot->flags & ENT_VEHICLE) || dt <= 0)
        return;
    int64_t radius = slot->vehicle.body_radius;
    vec3 travel = veh_scaled(&slot->velocity, dt);
    // The number of steps is the travel divided by the radius, plus 1, at most 8. For example,
    // radius 26214 (0.4) and travel 65536 (1.0) give 2 + 1 = 3 steps.
    int64_t steps = radius > 0 ? ent_step_length(&travel) / radius + 1 : 1;
    int n = steps > VEH_MAX_STEPS ? VEH_MAX_STEPS : (int)steps;
    int32_t part = dt / n;
    for (int i = 0; i < n; i++)
        veh_step(slot, i + 1 < n ? part : dt - part * (n - 1));
}

static void veh_draw_mesh(const zms_mesh* mesh, const mat4* transform, int32_t scale,
                          const vec4* position, const engine_camera* camera,
                          const render_target* target, int light_count, scene_light* lights,
                          const clip_span_buffer* clip)
{
    // Drawing from a copy sets a per-draw transform and scale while leaving the cached mesh's own
    // fields untouched.
    zms_mesh copy = *mesh;
    copy.transform = *transform;
    copy.scale = scale;
    vec3 at = {position->x, position->y, position->z};
    trimesh_draw(&copy, camera, target, &at, light_count, lights, nullptr, clip);
}

void ent_vehicle_draw(const ent_slot* slot, const engine_camera* camera, const render_target* target,
                      int light_count, scene_light* lights, const clip_span_buffer* clip)
{
    if (!slot || !(slot->flags & ENT_VEHICLE))
        return;
    const veh_state* v = &slot->vehicle;
    if (v->body_mesh)
        veh_draw_mesh(v->body_mesh, &slot->transform, v->body_scale, &slot->position, camera,
                      target, light_count, lights, clip);
    if (!v->wheel_mesh)
        return;
    // All four wheels are drawn with the same mesh, each at its own centre and with its own
    // transform.
    for (int w = 0; w < VEH_WHEELS; w++)
        veh_draw_mesh(v->wheel_mesh, &v->wheels[w].transform, v->wheel_scale, &v->wheels[w].centre,
                      camera, target, light_count, lights, clip);
}
