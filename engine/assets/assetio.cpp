// assetio.cpp -- the asset loaders' shared name and file helpers.
#include "engine/assets/assetio.h"

#include <cstdlib>
#include <cstring>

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
