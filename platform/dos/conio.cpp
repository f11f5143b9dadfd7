// conio.cpp -- the text console's colours: ANSI sequences when standard output is a
// terminal, plain text when it is a file or a pipe.
#include "platform/dos/conio.h"

#include <cstdarg>
#include <cstdio>
#include <unistd.h>

// PC attribute colours 0-7 (black, blue, green, cyan, red, magenta, brown, grey) in ANSI order.
static const int conio_ansi_of_pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

static int conio_fg = 7;
static int conio_bg = 0;

static int conio_on_terminal()
{
    return isatty(fileno(stdout));
}

void conio_textcolor(int colour) { conio_fg = colour & 15; }
void conio_textbackground(int colour) { conio_bg = colour & 7; }

int conio_cprintf(const char* format, ...)
{
    if (conio_on_terminal()) {
        int fg = conio_ansi_of_pc[conio_fg & 7] + (conio_fg & 8 ? 90 : 30);
        printf("\x1b[%d;%dm", fg, 40 + conio_ansi_of_pc[conio_bg]);
    }
    va_list ap;
    va_start(ap, format);
    int n = vprintf(format, ap);
    va_end(ap);
    return n;
}

void conio_normvideo()
{
    conio_fg = 7;
    conio_bg = 0;
    if (conio_on_terminal()) {
        printf("\x1b[0m");
        fflush(stdout);
    }
}
