// assetio.h -- small helpers shared by the asset loaders: ASCII-only name comparison,
// bounded copies, file names that must stay a single name, folder walks that follow links,
// little-endian fields.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/dos/dosfile.h"

// Equal when both end together and differ only in the case of 'a'..'z'; null is never equal.
int asset_name_equal(const char* a, const char* b);
// The same over at most n characters of each (a name field that may lack its terminator).
int asset_name_equal_n(const char* a, const char* b, size_t n);
// 1 when the name in a field of n bytes (ending at its first NUL, or filling the field) is
// name, ASCII case ignored; a name longer than the field never is.
int asset_field_equal(const char* field, size_t n, const char* name);
// Copies at most size - 1 characters and always terminates; returns 1 when all of src fit.
int asset_copy(char* dst, size_t size, const char* src);
// A heap copy, or null when src is null or memory ran out.
char* asset_dup(const char* src);
// 1 when a name read from a file is one plain name: not empty, no separator or drive, not
// "." or "..", so joining it to a folder of the asset tree stays in that folder.
int asset_plain_name(const char* name);
// The length of an open file, the position left at the start; -1 on failure.
long asset_file_length(FILE* f);
// Cuts the string at its last '.', when there is one.
void asset_cut_extension(char* name);

// One scan of asset folders that follows links: each real folder (device and inode, whatever
// names lead to it) is entered at most once, so a link back up the walk or a second name of a
// folder costs nothing. Budgets far beyond any real asset tree end a walk that a link took
// into the wider system; the first budget reached stops the whole walk and logs one line
// naming the folder it stopped at.
constexpr int ASSET_WALK_FOLDERS = 512;     // real folders one walk enters
constexpr int ASSET_WALK_ENTRIES = 16384;   // folder entries one walk looks at

struct asset_walk {
    dos_file_id folders[ASSET_WALK_FOLDERS];
    int folder_count;
    int entries;
    int stopped;   // a budget was reached: nothing more is entered or looked at
};

// Starts a walk afresh.
void asset_walk_begin(asset_walk* walk);
// 1 when folder leads to a real folder the walk has not entered, which it now enters; 0 for
// one entered before or a spent folder budget; -1 for a name that leads nowhere, which the
// walk's listing of it then tells apart: not there, or its way stops at a folder on it.
int asset_walk_enter(asset_walk* walk, const char* folder);
// 1 while the walk may look at one more entry of folder, which is counted.
int asset_walk_entry(asset_walk* walk, const char* folder);

// One listing of a folder, kept so that a scan can look many names up in it without asking
// the folder again: a scan that looks for names in a large folder then costs the folder's size
// once, not a listing for every name missing in its exact spelling.
struct asset_listing {
    char* text;         // the names one after another, each ended by its NUL
    size_t* starts;     // where each name starts in text, in the listing's (byte) order
    long* sizes;        // the size each entry reported when listed (0 for a folder)
    uint8_t* folders;   // 1 for a name that is a folder
    int* by_case;       // the names' indices ordered ignoring ASCII case, equal ones in byte order
    int count;
};

// Lists every entry of folder (what "folder\*.*" finds) into listing; 1 (a folder that is not
// there lists empty), or 0 with an empty listing when the folder could not be listed whole,
// *why then saying what kept it.
int asset_listing_read(asset_listing* listing, const char* folder, const char** why);
// Names a folder of a scan that could not be listed on standard error with why; one that is
// not there (why is "") is silent, as a missing folder leaves what the scan fills unchanged.
// The folder may be given as a path prefix, its trailing separator then left out.
void asset_name_unlisted(const char* folder, const char* why);
// Names an entry of a scan's folder (given as asset_name_unlisted takes it) that the scan
// passes over because its name is longer than the most characters the scan's record holds.
void asset_name_too_long(const char* folder, const char* name, size_t most);
// Names a subfolder of a scan's folder that the scan passes over because its path is already
// so long that no name would fit inside it.
void asset_name_no_room(const char* folder, const char* name);
// The most characters a name may have in a record of size bytes (its terminator included)
// where used characters come before it and after behind it; 0 when not even those fit.
size_t asset_name_room(size_t size, size_t used, size_t after);
// Joins prefix (a scan's folder ending in its separator) and name into path, a record of size
// bytes; 1 when the name fits, else 0 with the name named as longer than the room left it.
int asset_name_join(char* path, size_t size, const char* prefix, const char* name);
// Entry i of the listing, in its order.
const char* asset_listing_name(const asset_listing* listing, int i);
// The size entry i reported when it was listed; the file may hold another when it is read.
long asset_listing_size(const asset_listing* listing, int i);
// The index of the entry a look-up of name in the folder finds: the exact name, else the
// first in byte order that equals it ignoring ASCII case; -1 when none does.
int asset_listing_find(const asset_listing* listing, const char* name);
void asset_listing_free(asset_listing* listing);

inline uint16_t asset_u16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
inline uint32_t asset_u32(const uint8_t* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

// Fields walked in order: each returns the byte after the one it read or wrote. A float goes
// as the little-endian word of its bits.
inline uint8_t* asset_put_u32(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
    return p + 4;
}
inline uint8_t* asset_put_f32(uint8_t* p, float v)
{
    uint32_t u;
    memcpy(&u, &v, 4);
    return asset_put_u32(p, u);
}
inline const uint8_t* asset_get_u32(const uint8_t* p, uint32_t* v)
{
    *v = asset_u32(p);
    return p + 4;
}
inline const uint8_t* asset_get_f32(const uint8_t* p, float* v)
{
    uint32_t u = asset_u32(p);
    memcpy(v, &u, 4);
    return p + 4;
}
