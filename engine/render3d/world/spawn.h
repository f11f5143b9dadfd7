// spawn.h -- starting a loaded world's positional sounds and turning its entity templates
// into live entity slots.
#pragma once

void world_start_sounds();
// The slot of the last player template spawned, or -1.
int world_spawn_entities();
void world_free_entities();
