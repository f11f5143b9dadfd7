// boot.h -- the boot screen: title, hardware profile, step, spinner, progress bar and detail,
// redrawn and shown on every start-up progress report.
#pragma once

void boot_screen_begin(const char* title);
// The engine's boot-progress callback.
void boot_screen_progress(int percent, const char* label, const char* detail);
void boot_screen_draw(int percent, const char* label, const char* detail);
// Draws 100 %, holds it for 0.12 s and clears the back buffer without flipping.
void boot_screen_end();
