// assetio.cpp -- the asset loaders' shared name and file helpers.
#include "engine/assets/assetio.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/console.h"

static char asset_upper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 32) : c; }

int asset_name_equal(const char* a, const char* b)
{
    if (!a || !b)
        return 0;
    while (*a && *b) {
        if (asset_upper(*a) != asset_upper(*b))
            return 0;
        a++;
        b++;
    }
    return *a == *b;
}

int asset_name_equal_n(const char* a, const char* b, size_t n)
{
    if (!a || !b)
        return 0;
    for (size_t i = 0; i < n; i++) {
        if (asset_upper(a[i]) != asset_upper(b[i]))
            return 0;
        if (!a[i])
            return 1;
    }
    return 1;
}

int asset_field_equal(const char* field, size_t n, const char* name)
{
    return asset_name_equal_n(field, name, n) && strnlen(name, n + 1) <= n;
}

int asset_copy(char* dst, size_t size, const char* src)
{
    if (!dst || size == 0)
        return 0;
    if (!src) {
        dst[0] = 0;
        return 0;
    }
    size_t n = strlen(src);
    int whole = n < size;
    if (!whole)
        n = size - 1;
    memcpy(dst, src, n);
    dst[n] = 0;
    return whole;
}

char* asset_dup(const char* src)
{
    if (!src)
        return nullptr;
    size_t n = strlen(src) + 1;
    char* copy = (char*)malloc(n);
    if (copy)
        memcpy(copy, src, n);
    return copy;
}

int asset_plain_name(const char* name)
{
    if (!name || !*name || strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
        return 0;
    return strpbrk(name, "\\/:") == nullptr;
}

long asset_file_length(FILE* f)
{
    if (!f || fseek(f, 0, SEEK_END) != 0)
        return -1;
    long n = ftell(f);
    if (n < 0 || fseek(f, 0, SEEK_SET) != 0)
        return -1;
    return n;
}

void asset_cut_extension(char* name)
{
    char* dot = name ? strrchr(name, '.') : nullptr;
    if (dot)
        *dot = 0;
}

void asset_walk_begin(asset_walk* walk)
{
    if (walk)
        memset(walk, 0, sizeof *walk);
}

// Ends the walk with its one line. The log keeps 63 characters, so a long folder shows its
// end, where the walk was.
static int asset_walk_stop(asset_walk* walk, const char* what, const char* folder)
{
    if (walk->stopped)
        return 0;
    walk->stopped = 1;
    const char* name = folder ? folder : "";
    char line[CONSOLE_LINE_LEN];
    int head = snprintf(line, sizeof line, "Too many %s, scan stops at ", what);
    size_t room = head > 0 && head < (int)sizeof line ? sizeof line - 1 - (size_t)head : 0;
    size_t n = strlen(name);
    if (n > room && room > 3)
        console_print("%s...%s", line, name + n - (room - 3));
    else
        console_print("%s%s", line, name);
    return 0;
}

int asset_walk_enter(asset_walk* walk, const char* folder)
{
    dos_file_id id;
    if (!walk || walk->stopped || !dos_identity(folder, &id))
        return 0;
    for (int i = 0; i < walk->folder_count; i++)
        if (walk->folders[i].device == id.device && walk->folders[i].inode == id.inode)
            return 0;
    if (walk->folder_count >= ASSET_WALK_FOLDERS)
        return asset_walk_stop(walk, "folders", folder);
    walk->folders[walk->folder_count++] = id;
    return 1;
}

int asset_walk_entry(asset_walk* walk, const char* folder)
{
    if (!walk || walk->stopped)
        return 0;
    if (walk->entries >= ASSET_WALK_ENTRIES)
        return asset_walk_stop(walk, "entries", folder);
    walk->entries++;
    return 1;
}
