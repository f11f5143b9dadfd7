// hooks.cpp -- the engine's empty hook functions; they keep their call sites in place.
#include "engine/assets/entity/hooks.h"

void engine_hook_world_compiled(world_compiled* world) { (void)world; }
void engine_hook_world_unload() {}
void engine_hook_entity_free(int slot) { (void)slot; }
int engine_stub_zero(int vehicle_slot, int32_t dt) { (void)vehicle_slot; (void)dt; return 0; }
void ent_physics_init() {}
void ent_physics_shutdown() {}
int engine_stub_zero_b() { return 0; }
void engine_hook_spare_a() {}
void engine_hook_spare_b() {}
void anim_hook_spare() {}
