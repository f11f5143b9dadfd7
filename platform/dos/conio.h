// conio.h -- the C runtime's text-mode console: colours and formatted output. Colours become
// ANSI sequences on a terminal and are dropped when standard output is not one.
#pragma once

void conio_textcolor(int colour);       // 0..15, PC text attribute colours
void conio_textbackground(int colour);  // 0..7
int conio_cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void conio_normvideo();                 // back to the terminal's default colours
