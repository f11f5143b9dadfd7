// user.h -- the outfield player a person controls: who it is, aftertouch, running from
// the stick, and fire as header, slide, switch, pass, shot or lob.
#pragma once

struct zv_match;
struct zv_pad_input;

// One control step for side `team` with its pad (nothing without a pad).
void zv_ctl_user_player(zv_match* m, int team, const zv_pad_input* pad, float dt);
