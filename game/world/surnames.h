// surnames.h -- the regional surname tables behind generated player names.
#pragma once

// Number of surnames in the table of a region (a confederation index; 0, 6 and 7 and anything
// out of range take the European table).
int zv_surname_count(int region);
// Entry index mod count of the region's table.
const char* zv_surname(int region, unsigned index);
