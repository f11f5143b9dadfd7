// formation.cpp -- the five formations: each slot's home position on the pitch and its role.
#include "game/world/world.h"

// Each helper builds a slot from x, y and a role, with three trailing zero bytes.
static constexpr zv_formation_slot gk(float x, float y) { return {x, y, POS_GOALKEEPER, {0, 0, 0}}; }
static constexpr zv_formation_slot def(float x, float y) { return {x, y, POS_DEFENDER, {0, 0, 0}}; }
static constexpr zv_formation_slot mid(float x, float y) { return {x, y, POS_MIDFIELDER, {0, 0, 0}}; }
static constexpr zv_formation_slot fwd(float x, float y) { return {x, y, POS_FORWARD, {0, 0, 0}}; }

// Rows follow formation_names order. Every row starts with the goalkeeper at (0.50, 0.05),
// followed by defenders, midfielders and forwards with rising y. x runs 0..1 across, with each
// line roughly symmetric about 0.5.
const zv_formation_slot zv_formations[FORMATION_COUNT][FORMATION_SLOTS] = {
    {gk(0.50f, 0.05f), def(0.16f, 0.24f), def(0.38f, 0.21f), def(0.62f, 0.21f), def(0.84f, 0.24f),
     mid(0.16f, 0.49f), mid(0.39f, 0.46f), mid(0.61f, 0.46f), mid(0.84f, 0.49f), fwd(0.37f, 0.74f),
     fwd(0.63f, 0.74f)},
    {gk(0.50f, 0.05f), def(0.15f, 0.24f), def(0.38f, 0.21f), def(0.62f, 0.21f), def(0.85f, 0.24f),
     mid(0.26f, 0.47f), mid(0.50f, 0.44f), mid(0.74f, 0.47f), fwd(0.18f, 0.73f), fwd(0.50f, 0.78f),
     fwd(0.82f, 0.73f)},
    {gk(0.50f, 0.05f), def(0.25f, 0.22f), def(0.50f, 0.20f), def(0.75f, 0.22f), mid(0.12f, 0.47f),
     mid(0.32f, 0.44f), mid(0.50f, 0.50f), mid(0.68f, 0.44f), mid(0.88f, 0.47f), fwd(0.37f, 0.75f),
     fwd(0.63f, 0.75f)},
    {gk(0.50f, 0.05f), def(0.12f, 0.26f), def(0.31f, 0.21f), def(0.50f, 0.19f), def(0.69f, 0.21f),
     def(0.88f, 0.26f), mid(0.28f, 0.48f), mid(0.50f, 0.45f), mid(0.72f, 0.48f), fwd(0.38f, 0.73f),
     fwd(0.62f, 0.73f)},
    {gk(0.50f, 0.05f), def(0.16f, 0.23f), def(0.38f, 0.20f), def(0.62f, 0.20f), def(0.84f, 0.23f),
     mid(0.36f, 0.46f), mid(0.64f, 0.46f), fwd(0.15f, 0.72f), fwd(0.38f, 0.77f), fwd(0.62f, 0.77f),
     fwd(0.85f, 0.72f)},
};

// These are the roles of the nine bench slots. zv_squad_complete uses them for squad slots past
// the eleven.
const uint8_t zv_bench_roles[BENCH_SLOTS] = {
    POS_GOALKEEPER, POS_DEFENDER, POS_MIDFIELDER, POS_MIDFIELDER, POS_FORWARD,
    POS_DEFENDER,   POS_DEFENDER, POS_MIDFIELDER, POS_FORWARD,
};

static const char* const formation_names[FORMATION_COUNT] = {
    "4-4-2", "4-3-3", "3-5-2", "5-3-2", "4-2-4",
};

const char* zv_formation_name(unsigned formation)
{
    // A formation number out of range reports the name of formation 0.
    return formation_names[formation < FORMATION_COUNT ? formation : 0];
}

static const zv_formation_slot* formation_slot(unsigned formation, unsigned slot)
{
    // Out-of-range indexes fall back to 0, so the lookup never reads outside the table. Slot 11,
    // for example, yields the goalkeeper slot.
    if (formation >= FORMATION_COUNT)
        formation = 0;
    if (slot >= FORMATION_SLOTS)
        slot = 0;
    return &zv_formations[formation][slot];
}

void zv_formation_slot_pos(unsigned formation, unsigned slot, float* x, float* y)
{
    const zv_formation_slot* s = formation_slot(formation, slot);
    // Either output pointer may be null, and that coordinate is then skipped.
    if (x)
        *x = s->x;
    if (y)
        *y = s->y;
}

int zv_formation_slot_role(unsigned formation, unsigned slot)
{
    return formation_slot(formation, slot)->role;
}
