// figure.h -- the figure renderer: one routine draws every person on the pitch as a small
// pixel figure from a pose record, with its ground shadow.
#pragma once
#include <cstdint>

struct zv_figure_pose {
    float facing_x, facing_y;    // unit facing vector in world axes
    float vel_x, vel_y;          // world units per second
    float height;                // feet above the ground, world units
    float lean_x, lean_y;        // -1..1
    float turn_lean;             // -1..1
    float gait;                  // 0 still .. 1 full speed
    float accel_fwd, accel_side;
    float stride_phase;          // 4.0 is one full cycle of both legs
    float crouch;
    float build;                 // 1.0 normal
    float handling_dir;          // its sign mirrors the goalkeeper-handling layouts
    float getup_progress;        // 0..1
    float shot_charge;           // 0..1; above 0.14 the figure winds up
    float anim_time;             // seconds
    uint8_t col_body, col_trim, col_shorts, col_socks, col_skin, col_hair;
    uint8_t pose_kind;           // 0 standing .. 9 getting up
    uint8_t variant_a;           // layout of the on-the-ground pose
    uint8_t variant_b;           // layout of the goalkeeper-handling pose
    uint8_t stance;              // 26 or more: the wide ready stance
    uint8_t weather;
    int32_t is_keeper;
    int32_t kick_flag;
    int32_t hop;                 // 0, or -2 in a celebration hop
};

// Colours and measures derived once per figure, shared by every pose layout.
struct zv_figure_look {
    int dark_body, dark_shorts, dark_socks;
    int hand, spray;
    int s;                       // facing sign -1, 0, +1
    int lift;                    // rows the figure is raised by
};

// (x, y) is the screen point of the feet at height 0.
void zv_rndr_figure(uint8_t* buffer, int x, int y, const zv_figure_pose* pose);
// A two-segment limb (shoulder, elbow, hand).
void zv_rndr_limb(uint8_t* buffer, int x0, int y0, int x1, int y1, int x2, int y2, int upper,
                  int lower);
// A leg (hip, knee, foot) with a two-pixel boot.
void zv_rndr_limb2(uint8_t* buffer, int x0, int y0, int x1, int y1, int x2, int y2, int upper,
                   int joint, int lower);
// The sliding, on-the-ground, getting-up and goalkeeper-handling layouts (kinds 3, 8, 9, 4).
void zv_rndr_figure_low(uint8_t* buffer, int x, int y, const zv_figure_pose* pose,
                        const zv_figure_look* look);
// The shadow's horizontal radius for a pose kind (the vertical one is always 2).
int zv_rndr_figure_shadow_rx(const zv_figure_pose* pose, int lift);
