// numtext.h -- numbers read from text files the same way on every machine: decimal only, no
// locale, saturating instead of overflowing.
#pragma once
#include <cstdint>

// Leading blanks, an optional sign, then decimal digits up to the first other character;
// 0 when there are none. Saturates at the 32-bit limits. end (optional) receives the
// character after the last digit, or text when no number was read.
int32_t num_read_int(const char* text, const char** end = nullptr);

// Like scanf with "%d,%d,%d" (separator ',') or "%d %d %d" (separator ' '): up to max numbers,
// stopping at the first that does not read; returns how many were read.
int num_scan_ints(const char* text, char separator, int32_t* out, int max);

// A decimal real: leading blanks, sign, digits, optional '.' and digits, optional exponent
// ("1.33", "-0.5", "2e1"); 0 when there are no digits. Huge exponents give infinity or 0.
double num_read_real(const char* text);

// A double to a 32-bit integer, truncated toward zero, saturating at the limits.
int32_t num_double_to_int(double value);
