// camera.h -- the engine's viewpoint: position, angles, basis, planes and matrices; also the
// mixer's sound listener.
#pragma once
#include <cstdint>

#include "engine/math/vecmat.h"

struct engine_camera {
    vec4 position;          // w = 1.0
    vec3 up;
    vec3 right;
    vec3 forward;
    int32_t pitch;          // Q16 radians, -102943..102943
    int32_t yaw;            // Q16 radians, 0..411774
    int32_t roll;           // stored only
    int32_t near;     // 0.1
    int32_t far;      // 64.0
    int32_t focal;          // projection scale in pixels (half the screen width)
    int32_t centre_x;       // screen centre, whole pixels in 16.16
    int32_t centre_y;
    int32_t zoom;           // 1.0, read by nothing here
    int32_t aspect;         // centre_y / centre_x
    mat4 view;
    mat4 projection;
    mat4 view_projection;   // projection . view
    int32_t projection_mode; // 0 perspective, rebuilt by camera_update_view; else kept
};

// With a mode other than 0 the projection is the caller's: set it before, as it is kept.
void camera_init(engine_camera* camera, const vec3* position, const vec3* angles, int mode);
void camera_rotate(engine_camera* camera, int32_t d_yaw, int32_t d_pitch, int32_t d_roll);
void camera_update_view(engine_camera* camera, int mode);
void camera_move(engine_camera* camera, int32_t d_right, int32_t d_up, int32_t d_forward);
void camera_follow(engine_camera* camera, const vec3* target, int32_t heading, int32_t distance,
                   int32_t height, int32_t pitch, int32_t t, int32_t side);
void camera_to_view(const engine_camera* camera, const vec4* point, vec4* out);
// View-space point to 16.16 screen position (y down); 0 when an argument is null, else 1.
int camera_project(const engine_camera* camera, const vec4* point, vec2* out);
