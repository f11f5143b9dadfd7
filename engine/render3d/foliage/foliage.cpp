// foliage.cpp -- the foliage instance table: start-up and release.
#include "engine/render3d/foliage/foliage.h"

void foliage_init() {}

void foliage_clear() {}

void foliage_free() {}
