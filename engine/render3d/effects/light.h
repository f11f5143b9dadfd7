// light.h -- lighting of world points: ambient, sun and moon, and a list of point and spot
// lights gathered into five colour buckets; plus the light colour helpers.
#pragma once
#include <cstdint>

#include "engine/math/vecmat.h"

struct scene_light;
struct engine_camera;

// Darkness level 0..31 of a point; highlight (16.16, 0..31.0) and colour class 0..4 go to
// the outputs that are given. sun_light >= 0 brightens flatly, < 0 uses the sun and moon.
// Without a highlight output the costly part, the highlight, is skipped.
int light_point_ex(const vec3* point, const vec3* normal, int light_count, scene_light* lights,
                   const engine_camera* camera, int32_t* highlight, int* colour_class,
                   int sun_light, int roughness, int metalness);
// light_point_ex without scene lights (its colour class is then 0), for the world's vertices
// most of which no light reaches.
int light_point_sky(const vec3* point, const vec3* normal, const engine_camera* camera,
                    int32_t* highlight, int sun_light, int roughness, int metalness);
int light_point(const vec3* point, const vec3* normal, int light_count, scene_light* lights,
                const engine_camera* camera, int32_t* highlight, int* colour_class,
                int sun_light);
void light_set_colour(scene_light* light, int red, int green, int blue);
void light_get_colour(const scene_light* light, float* red, float* green, float* blue);

// The darkness level of flat sky-lit things (billboards, particles): the ambient level
// lowered by the sun (up to 31) or the moon (up to 5), clamped to 0..31.
int light_sky_base_level();
// base lowered to the brightest level any light of the list gives the point.
int light_list_level(int base, const vec4* point, int light_count, scene_light* lights);
