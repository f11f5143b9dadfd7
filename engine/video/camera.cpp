// camera.cpp -- camera basis from yaw and pitch, view and projection matrices, projection to
// the screen and the two steering helpers.
#include "engine/video/camera.h"

#include "engine/math/fixed.h"
#include "engine/video/vga.h"

// Keeps a camera whose yaw and pitch drive everything else. camera_rotate wraps and clamps the
// angles and rebuilds the forward, right and up axes from them. camera_update_view turns the
// position and axes into the view matrix, rebuilds the perspective projection in mode 0 and
// multiplies the two. camera_move and camera_follow change the position or angles but never touch
// the matrices, so camera_update_view must run after them before drawing. camera_project then maps
// view-space points to 16.16 screen positions.
static const int32_t CAM_TURN = 411774;       // a full turn, Q16 radians
static const int32_t CAM_HALF_TURN = 205887;
static const int32_t CAM_PITCH_LIMIT = 102943; // a quarter turn
static const int32_t CAM_FOV = 102943;         // 90 degrees

static int32_t cam_mul(int32_t a, int32_t b)
{
    return (int32_t)(((int64_t)a * b) >> 16);
}

void camera_init(engine_camera* camera, const vec3* position, const vec3* angles, int mode)
{
    if (!camera || !position || !angles)
        return;
    camera->position = {position->x, position->y, position->z, FX_ONE};
    camera->up = {0, FX_ONE, 0};
    camera->right = {FX_ONE, 0, 0};
    camera->forward = {0, 0, FX_ONE};
    camera->near = 6553;
    camera->far = 64 * FX_ONE;
    camera->centre_x = (vga_width() / 2) * FX_ONE;
    camera->centre_y = (vga_height() / 2) * FX_ONE;
    // Focal length is half the screen width in pixels, so with 320 columns a point at depth 1.0
    // and x 1.0 lands 160 pixels right of centre, on the edge of the 90-degree view.
    camera->focal = camera->centre_x;
    camera->zoom = FX_ONE;
    camera->aspect = fx_sdiv(camera->centre_y, camera->centre_x);
    camera->pitch = angles->x;
    camera->yaw = angles->y;
    camera->roll = angles->z;
    // Zero deltas only normalise the given angles and derive the axes from them;
    // camera_update_view then builds the matrices from those axes.
    camera_rotate(camera, 0, 0, 0);
    camera->projection_mode = mode;
    camera_update_view(camera, mode);
}

void camera_rotate(engine_camera* camera, int32_t d_yaw, int32_t d_pitch, int32_t d_roll)
{
    if (!camera)
        return;
    camera->yaw += d_yaw;
    camera->pitch += d_pitch;
    camera->roll += d_roll;
    // One step brings a yaw just past either end back into 0..CAM_TURN; a yaw of exactly CAM_TURN
    // is kept.
    if (camera->yaw > CAM_TURN)
        camera->yaw -= CAM_TURN;
    else if (camera->yaw < 0)
        camera->yaw += CAM_TURN;
    // Pitch stops at a quarter turn up or down instead of wrapping, so the view never turns over.
    if (camera->pitch < -CAM_PITCH_LIMIT)
        camera->pitch = -CAM_PITCH_LIMIT;
    else if (camera->pitch > CAM_PITCH_LIMIT)
        camera->pitch = CAM_PITCH_LIMIT;

    // Yaw 0 and pitch 0 give forward (0, 0, 1); a positive pitch makes forward's y negative.
    int32_t cp = fx_cos(camera->pitch);
    camera->forward = {cam_mul(cp, fx_sin(camera->yaw)), -fx_sin(camera->pitch),
                       cam_mul(cp, fx_cos(camera->yaw))};
    const vec3 world_up = {0, FX_ONE, 0};
    vec3 right;
    // Right is world up crossed with forward, so it stays level at any pitch; up is then forward
    // crossed with right.
    vec3_cross(&world_up, &camera->forward, &right);
    // Looking straight up or down leaves no usable cross product.
    if (vec3_dot(&right, &right) > 50)
        vec3_normalize(&right, &camera->right);
    else
        camera->right = {FX_ONE, 0, 0};
    vec3_cross(&camera->forward, &camera->right, &camera->up);
}

void camera_update_view(engine_camera* camera, int mode)
{
    if (!camera)
        return;
    camera->projection_mode = mode;
    vec3 eye = {camera->position.x, camera->position.y, camera->position.z};
    vec3 target;
    vec3_add(&eye, &camera->forward, &target);
    mat4_look_at(&eye, &target, &camera->up, &camera->view);
    // Only mode 0 rebuilds the projection; in any other mode the matrix already in the record is
    // kept and still multiplied below.
    if (mode == 0) {
        int w = vga_width();
        int h = vga_height();
        int32_t a = 87381;
        if (w > 0 && h > 0)
            a = fx_sdiv(w * FX_ONE, h * FX_ONE);
        mat4_perspective(CAM_FOV, a, camera->near, camera->far, &camera->projection);
    }
    mat4_mul(&camera->projection, &camera->view, &camera->view_projection);
}

void camera_move(engine_camera* camera, int32_t d_right, int32_t d_up, int32_t d_forward)
{
    if (!camera)
        return;
    const vec3& r = camera->right;
    const vec3& u = camera->up;
    const vec3& f = camera->forward;
    // Each delta moves along the camera's own axis, so d_up follows the tilted up axis, not world
    // y.
    camera->position.x += cam_mul(d_right, r.x) + cam_mul(d_up, u.x) + cam_mul(d_forward, f.x);
    camera->position.y += cam_mul(d_right, r.y) + cam_mul(d_up, u.y) + cam_mul(d_forward, f.y);
    camera->position.z += cam_mul(d_right, r.z) + cam_mul(d_up, u.z) + cam_mul(d_forward, f.z);
}

void camera_follow(engine_camera* camera, const vec3* target, int32_t heading, int32_t distance,
                   int32_t height, int32_t pitch, int32_t t, int32_t side)
{
    if (!camera || !target)
        return;
    int32_t cn = fx_cos(heading);
    int32_t sn = fx_sin(heading);
    // The wanted spot lies distance behind the target along heading and side across it: heading 0
    // gives cn 1 and sn 0, so the spot is (target.x + side, target.y + height, target.z -
    // distance).
    int32_t wx = target->x + cam_mul(side, cn) - cam_mul(distance, sn);
    int32_t wy = target->y + height;
    int32_t wz = target->z - cam_mul(distance, cn) - cam_mul(side, sn);

    // A t strictly between 0 and 1.0 moves that fraction of the way on each call; any other t
    // snaps straight to the spot.
    if (t > 0 && t < FX_ONE) {
        camera->position.x += cam_mul(wx - camera->position.x, t);
        camera->position.y += cam_mul(wy - camera->position.y, t);
        camera->position.z += cam_mul(wz - camera->position.z, t);
        camera->position.w = FX_ONE;
        // The yaw gap is brought within half a turn so the camera turns the short way: yaw 400000
        // toward heading 10000 gives -390000, then 21774, and yaw passes through the wrap.
        int32_t diff = heading - camera->yaw;
        while (diff > CAM_HALF_TURN)
            diff -= CAM_TURN;
        while (diff < -CAM_HALF_TURN)
            diff += CAM_TURN;
        camera->yaw += cam_mul(diff, t);
        camera->pitch += cam_mul(pitch - camera->pitch, t);
        if (camera->yaw > CAM_TURN)
            camera->yaw -= CAM_TURN;
    } else {
        camera->position = {wx, wy, wz, FX_ONE};
        camera->yaw = heading;
        camera->pitch = pitch;
        if (camera->yaw >= CAM_TURN + 1)
            camera->yaw -= CAM_TURN;
    }
    if (camera->yaw < 0)
        camera->yaw += CAM_TURN;
    camera_rotate(camera, 0, 0, 0);
}

void camera_to_view(const engine_camera* camera, const vec4* point, vec4* out)
{
    if (!camera || !point || !out)
        return;
    mat4_mul_vec4(&camera->view, point, out);
}

int camera_project(const engine_camera* camera, const vec4* point, vec2* out)
{
    if (!camera || !point || !out)
        return 0;
    // s is pixels per unit at depth z: focal 160 and z 2.0 give 80, so x 1.0 lands 80 pixels right
    // of centre; y is subtracted because screen rows grow downward.
    int32_t s = fx_sdiv(camera->focal, point->z);
    out->x = camera->centre_x + cam_mul(s, point->x);
    out->y = camera->centre_y - cam_mul(s, point->y);
    return 1;
}
