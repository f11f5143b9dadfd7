// actors.h -- the people and the ball of the match view: each projects its position, fills a
// pose record from the match record and draws the figure with its broadcast markers.
#pragma once
#include <cstdint>

struct zv_match;
struct zv_team;
struct zv_match_player;
struct zv_figure_pose;

// team is the index of team_rec (0 home, 1 away); highlighted marks the player a human
// controls.
void zv_rndr_player(uint8_t* buffer, const zv_match* match, const zv_team* team_rec,
                    const zv_match_player* player, int highlighted, int team, float ui_time);
void zv_rndr_referee(uint8_t* buffer, const zv_match* match, float ui_time);
void zv_rndr_assistant_referee(uint8_t* buffer, const zv_match* match, int which, float ui_time);
void zv_rndr_ball(uint8_t* buffer, const zv_match* match);

// The pose record of a player as zv_rndr_player draws it.
void zv_rndr_player_pose(const zv_match* match, const zv_team* team_rec,
                         const zv_match_player* player, int highlighted, int team, float ui_time,
                         zv_figure_pose* out);
// 1 when the player is drawn at all: on the pitch, or sent off during his own red-card stoppage.
int zv_rndr_player_visible(const zv_match* match, const zv_match_player* player, int team);
