// press_hooks.cpp -- stand-ins for the press conference module until it lands: no conference is
// ever held and answers change nothing.
#include "game/career/press.h"

#include <cstring>

int zv_press_build_postmatch(zv_presser* p, const zv_career*, const zv_match*, int)
{
    if (p)
        memset(p, 0, sizeof *p);
    return 0;
}

int zv_press_postmatch(zv_presser* p, const zv_career* c, const zv_world* w, const zv_match* m,
                       int force)
{
    if (!p || !c || !w || !m)
        return 0;
    return zv_press_build_postmatch(p, c, m, force);
}

void zv_press_answer(zv_presser*, zv_career*, int)
{
}
