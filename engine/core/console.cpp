// console.cpp -- the engine log ring, its standard-output echo, the overlay and the status line.
#include "engine/core/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/video/draw2d.h"
#include "engine/video/font.h"
#include "engine/video/vga.h"

static console_ring con;

// Appends one line to the log and echoes it on standard output.
static int console_add(const char* text)
{
    // Formatting through a full-size buffer truncates the text and fills the whole slot, so no
    // part of an older line survives in it.
    char line[CONSOLE_LINE_LEN];
    snprintf(line, sizeof line, "%s", text);
    memcpy(con.lines[con.write_index], line, CONSOLE_LINE_LEN);
    // Once the ring is full, each new line overwrites the oldest, and line_count stays at
    // CONSOLE_LINES.
    con.write_index = (con.write_index + 1) % CONSOLE_LINES;
    if (con.line_count < CONSOLE_LINES)
        con.line_count++;
    // A message ending in a line feed keeps it, so the echo shows an empty line after it.
    return printf("[CONSOLE] %s\n", line);
}

int console_print(const char* format, ...)
{
    char line[CONSOLE_LINE_LEN];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // A formatting error logs an empty line. The result is printf's character count.
    return console_add(n < 0 ? "" : line);
}

void console_report(const char* format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    // Up to 255 characters go to standard error in full. The log copy is cut to CONSOLE_LINE_LEN.
    int n = vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0)
        line[0] = 0;
    fprintf(stderr, "%s\n", line);
    console_add(line);
}

void console_reset(const char* format, ...)
{
    // The status line becomes the formatted text, and after the log is emptied that text is logged
    // as its first line.
    memset(con.status_line, 0, sizeof con.status_line);
    va_list args;
    va_start(args, format);
    vsnprintf(con.status_line, sizeof con.status_line, format, args);
    va_end(args);

    memset(con.lines, 0, sizeof con.lines);
    con.line_count = 0;
    con.write_index = 0;
    console_print("%s", con.status_line);
}

void console_show()
{
    con.visible = 1;
}

void console_hide()
{
    con.visible = 0;
}

int console_is_visible()
{
    return con.visible;
}

const console_ring* console_get()
{
    return &con;
}

void console_draw(uint8_t* buffer)
{
    if (con.visible != 1 || !buffer)
        return;
    int width = vga_width();
    int height = vga_height();
    int n = con.line_count;
    if (n > CONSOLE_LINES)
        n = CONSOLE_LINES;
    // The box is 6 pixels per line plus 8, clamped to the screen's last row, and at most 328
    // pixels wide.
    int b = 8 + 6 * n;
    if (b >= height)
        b = height - 1;
    int r = width > 328 ? 328 : width - 1;

    for (int y = 2; y <= b; y++)
        draw_hline(buffer, y, 2, r, 0);
    draw_line(buffer, 2, 2, r, 2, 8);
    draw_line(buffer, r, 2, r, b, 8);
    draw_line(buffer, r, b, 2, b, 8);
    draw_line(buffer, 2, b, 2, 2, 8);

    // Before the ring wraps, the oldest line is slot 0. After it wraps, the oldest is the slot
    // about to be overwritten.
    int oldest = con.line_count < CONSOLE_LINES ? 0 : con.write_index;
    for (int i = 0; i < n; i++) {
        int y = 5 + 6 * i;
        text_draw_simple(buffer, 5, y, con.lines[(oldest + i) % CONSOLE_LINES], 1, 255, -1);
        // Drawing stops once the next line would reach the box's bottom edge.
        if (y + 10 >= b)
            break;
    }
}

int status_printf(const char* format, ...)
{
    // Appends to the current status text. When the line is already full, nothing is written and
    // CONSOLE_STATUS_LEN is returned. Otherwise vsnprintf's count is returned, which can exceed
    // the space left when the text was cut.
    size_t len = strnlen(con.status_line, sizeof con.status_line);
    if (len >= sizeof con.status_line)
        return CONSOLE_STATUS_LEN;
    va_list args;
    va_start(args, format);
    int n = vsnprintf(con.status_line + len, sizeof con.status_line - len, format, args);
    va_end(args);
    return n;
}

void status_clear()
{
    con.status_line[0] = 0;
}
