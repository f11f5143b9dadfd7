// assets.h -- what the engine's life cycle uses of the 3-D asset layer: the texture,
// material, mesh, cache and hook modules it starts, updates and releases, the entity and
// animation operations it calls each frame (ent.h, anim.h), and the scene record.
#pragma once
#include <cstdint>

#include "engine/assets/entity/anim.h"
#include "engine/assets/entity/cache.h"
#include "engine/assets/entity/ent.h"
#include "engine/assets/entity/hooks.h"
#include "engine/assets/material.h"
#include "engine/assets/mesh.h"
#include "engine/assets/mesh_mat.h"
#include "engine/assets/texture.h"
#include "engine/math/vecmat.h"
#include "engine/render3d/world/scene.h"

