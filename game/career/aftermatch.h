// aftermatch.h -- what a career fixture's result changes: money, standing, totals, cup and
// league progress, news, date, the next fixture and the season's end.
#pragma once

struct zv_career;
struct zv_world;

// Applies the result of the fixture next_opponent/next_at_home/next_is_cup describe.
void zv_career_after_match(zv_career* c, zv_world* w, int home_goals, int away_goals,
                           int home_shootout, int away_shootout);
// Adds one result to the career table; a club without a row is skipped.
void zv_league_record_result(zv_career* c, int home_club, int away_club, int home_goals,
                             int away_goals);
// Appends the season's history record (once per season) and updates the bests.
void zv_career_history_add(zv_career* c, const zv_world* w, int position);
// 1-based place of the managed club in the table; 1 when it is not there.
int zv_career_league_position(const zv_career* c);
