// ref_calendar_hook.cpp -- stand-in for the referee career's calendar view until that career
// lands: no referee career is ever active for the calendar.
#include "game/career/calendar.h"

int zv_ref_calendar_view(const zv_ref_career*, zv_calendar_ref_view*)
{
    return 0;
}
