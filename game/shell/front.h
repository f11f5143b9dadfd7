// front.h -- the front end's first screens: the splash, the main menu and the two-page
// credits, each an input block for the frame loop and a draw-only routine.
#pragma once
#include <cstdint>

struct zv_world;

void zv_splash_input(float dt);
void zv_main_menu_input();
void zv_credits_input();
// Opens the credits on page 0; ESC or confirm go back to return_screen.
void zv_credits_open(int return_screen);

void zv_ui_draw_splash(uint8_t* buffer, float timer);
void zv_ui_draw_main_menu(uint8_t* buffer, const zv_world* world, int cursor, float ui_time);
void zv_ui_draw_credits(uint8_t* buffer, const zv_world* world, int page);

extern const char* const zv_menu_items[6];
extern const char* const zv_menu_hints[6];
