// assets.cpp -- the engine's one scene record.
#include "engine/assets/assets.h"

static scene_block assets_scene;

scene_block* scene_get() { return &assets_scene; }
