// console.h -- the engine log: a 24-line ring for the on-screen overlay, echoed to standard
// output, and the per-frame status line.
#pragma once
#include <cstdint>

constexpr int CONSOLE_LINES = 24;
constexpr int CONSOLE_LINE_LEN = 64;
constexpr int CONSOLE_STATUS_LEN = 256;

struct console_ring {
    char lines[CONSOLE_LINES][CONSOLE_LINE_LEN]; // NUL-terminated, at most 63 characters
    int32_t write_index;                         // the line the next message fills, 0..23
    int32_t line_count;                          // lines held, 0..24
    int32_t visible;                             // 1 while the overlay is shown
    char status_line[CONSOLE_STATUS_LEN];
};

// One log line, cut to 63 characters; returns the echo's character count.
int console_print(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A file that failed or was refused: the formatted line goes to standard error and, cut like
// any other, to the log.
void console_report(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A fresh log whose first line (and the status line) is the formatted title.
void console_reset(const char* format, ...) __attribute__((format(printf, 1, 2)));
void console_show();
void console_hide();
int console_is_visible();
// Draws the overlay into a 320-wide buffer while it is visible.
void console_draw(uint8_t* buffer);
// The ring as it stands, for the overlay and for tests.
const console_ring* console_get();

// Appends to the status line; the formatter's result, or 256 when the line is full.
int status_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void status_clear();
