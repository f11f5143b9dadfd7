// cards.h -- bookings and injuries: the player's record, the side's totals, banners and events.
#pragma once

struct zv_match;

// card 0 none, 1 yellow, 2 red; text receives up to 48 bytes. Returns the card shown (0, 1, 2).
int zv_sim_book_player(zv_match* m, int side, int slot, int card, float x, float y, char* text);
void zv_sim_injure_player(zv_match* m, int side, int slot, int heavy);
// Adds a line to the match's event list at the current minute; text is cut to 27 characters.
// A full list takes no more.
void zv_sim_log_event(zv_match* m, int side, int kind, const char* text);
