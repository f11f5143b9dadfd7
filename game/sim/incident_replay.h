// incident_replay.h -- the end of a stoppage or replay: the incident clip, the replay, the restart.
#pragma once

struct zv_match;

void zv_sim_incident_replay(zv_match* m);
void zv_sim_replay_finished(zv_match* m);
