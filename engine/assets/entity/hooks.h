// hooks.h -- fixed points where a game built on the engine could attach its own behaviour:
// world compiled, world unloaded, physics or vehicle entity released. Empty in this engine.
#pragma once
#include <cstdint>

struct world_compiled;

void engine_hook_world_compiled(world_compiled* world);
void engine_hook_world_unload();
void engine_hook_entity_free(int slot);   // -1 for all
int engine_stub_zero(int vehicle_slot, int32_t dt);
void ent_physics_init();
void ent_physics_shutdown();
int engine_stub_zero_b();
void engine_hook_spare_a();
void engine_hook_spare_b();
void anim_hook_spare();
