// quick.h -- results of fixtures nobody watches, from the two clubs' ratings and a seed.
#pragma once

#include <cstdint>

struct zv_club;

// out: home goals, away goals, home shots, away shots, home possession in percent.
// Either club may be null; a null out computes nothing.
void zv_sim_quick_result(const zv_club* home_club, const zv_club* away_club, uint32_t seed,
                         int32_t out[5]);
