// market.h -- the transfer list, job offers, youth scouting and the three squad moves.
#pragma once

struct zv_career;
struct zv_world;

void zv_market_generate(zv_career* c, const zv_world* w);
void zv_job_offers_generate(zv_career* c, const zv_world* w);
// Six new prospects; use_trip spends a scouting trip and writes the status lines.
int zv_youth_scout(zv_career* c, const zv_world* w, int use_trip);
int zv_market_sign(zv_career* c, zv_world* w, int entry, int slot);
int zv_market_sell(zv_career* c, zv_world* w, int slot);
int zv_academy_promote(zv_career* c, zv_world* w, int prospect, int slot);
