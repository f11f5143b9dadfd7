// foliage.h -- trees, bushes and grass tufts placed over the world: the instance table, its
// start-up and release.
#pragma once
#include <cstdint>

void foliage_init();
void foliage_clear();
void foliage_free();
