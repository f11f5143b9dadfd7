// render3d.cpp -- start-up operations of the 3-D layer that the engine platform calls and
// that have no module of their own yet.
#include "engine/render3d/render3d.h"

void sky_reset() {}
