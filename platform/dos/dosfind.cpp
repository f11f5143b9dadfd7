// dosfind.cpp -- find-first/next over one folder: DOS wildcards matched case-insensitively,
// entries sorted, links listed as what they lead to.
#include "platform/dos/dosfind.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>

#include "platform/dos/dosway.h"

struct dos_entry {
    char name[DOS_PATH_MAX];
    long size;
    int is_directory;
};

struct dos_scan {
    int count;
    dos_entry* entries;
};


static const char* dos_find_why = "";

const char* dos_find_error() { return dos_find_why; }

// A listing that failed: its reason kept, the scan given up. A folder that is not there (a
// last component the way takes as a new name) lists nothing, without a reason.
static int dos_find_failed(int err, DIR* d, dos_scan* scan, dos_find* find)
{
    dos_find_why = err == ENOENT                 ? ""
                   : err == EACCES || err == EPERM ? "no read permission"
                   : err == ENOTDIR              ? "a file, not a folder"
                                                 : strerror(err);
    if (d)
        closedir(d);
    if (scan) {
        free(scan->entries);
        free(scan);
    }
    find->scan = nullptr;
    return 0;
}

// A listing given up on the entry at host path `path` (named `entry`), which stat failed on
// with err: what is wrong, named. Without permission, either the folder cannot be entered
// (nothing in it can be looked at) or the entry is a link into a place that cannot.
static int dos_find_unseen(int err, const char* path, const char* entry, DIR* d, dos_scan* scan,
                           dos_find* find)
{
    static char why[DOS_PATH_MAX + 96];
    struct stat own;
    // Worded before the scan is given up: entry lies in the folder's listing, which that frees.
    const char* said = why;
    if ((err == EACCES || err == EPERM) && lstat(path, &own) != 0)
        said = "its entries cannot be looked at, no permission to enter it";
    else
        snprintf(why, sizeof why, "%s cannot be looked at (%s)", entry, strerror(err));
    dos_find_failed(err, d, scan, find);
    dos_find_why = said;
    return 0;
}

static int dos_same_char(char a, char b)
{
    return tolower((unsigned char)a) == tolower((unsigned char)b);
}

// DOS wildcards, case-insensitive: '*' any run, '?' any one character.
static int dos_wild(const char* pattern, const char* name)
{
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern && (*pattern == '?' || dos_same_char(*pattern, *name))) {
            pattern++;
            name++;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return 0;
        }
    }
    while (*pattern == '*')
        pattern++;
    return *pattern == 0;
}

// As on DOS, "NAME.*" also finds NAME with no extension, and "*.*" finds everything.
static int dos_wild_match(const char* pattern, const char* name)
{
    if (dos_wild(pattern, name))
        return 1;
    size_t n = strlen(pattern);
    if (n >= 2 && strcmp(pattern + n - 2, ".*") == 0 && !strchr(name, '.')) {
        char stem[DOS_PATH_MAX];
        memcpy(stem, pattern, n - 2);
        stem[n - 2] = 0;
        return dos_wild(stem, name);
    }
    return 0;
}

static int dos_entry_order(const void* a, const void* b)
{
    return strcmp(((const dos_entry*)a)->name, ((const dos_entry*)b)->name);
}

static void dos_fill(dos_find* find)
{
    const dos_scan* scan = (const dos_scan*)find->scan;
    const dos_entry* e = &scan->entries[find->index];
    memcpy(find->name, e->name, sizeof find->name);
    find->size = e->size;
    find->is_directory = e->is_directory;
}

void dos_findclose(dos_find* find)
{
    if (!find || !find->scan)
        return;
    dos_scan* scan = (dos_scan*)find->scan;
    free(scan->entries);
    free(scan);
    find->scan = nullptr;
}

int dos_findfirst(const char* dos_pattern, dos_find* find)
{
    if (!find)
        return 0;
    find->scan = nullptr;
    find->index = 0;
    dos_find_why = "";
    if (!dos_pattern || strlen(dos_pattern) >= (size_t)DOS_PATH_MAX)
        return 0;
    char folder[DOS_PATH_MAX];
    const char* pattern = dos_pattern;
    for (const char* q = dos_pattern; *q; q++)
        if (dos_is_separator(*q))
            pattern = q + 1;
    size_t folder_len = (size_t)(pattern - dos_pattern);
    if (folder_len == 0) {
        strcpy(folder, ".");
    } else {
        memcpy(folder, dos_pattern, folder_len);
        folder[folder_len] = 0;
    }
    if (!*pattern)
        return 0;
    char dir[PATH_MAX];
    int resolved = dos_resolve(folder, dir, sizeof dir);
    DIR* d = resolved ? opendir(dir) : nullptr;
    if (!d && (!resolved || errno == ENOENT)) {
        // A missing folder lists nothing, silently; one on the way that cannot be entered, or
        // listed to look for this one in another spelling, or a way of links that never ends
        // hides what may be there, so that is kept.
        static char way_why[DOS_WAY_DETAIL_MAX];
        int way = dos_way_reason();
        if (way == DOS_WAY_FOLDER_UNREADABLE || way == DOS_WAY_TOO_MANY_LINKS) {
            snprintf(way_why, sizeof way_why, "%s", dos_way_detail());
            dos_find_why = way_why;
        }
        return 0;
    }
    if (!d)
        return dos_find_failed(errno, nullptr, nullptr, find);
    dos_scan* scan = (dos_scan*)calloc(1, sizeof *scan);
    if (!scan)
        return dos_find_failed(ENOMEM, d, nullptr, find);
    int capacity = 0;
    for (;;) {
        errno = 0;
        dirent* e = readdir(d);
        if (!e && errno)
            return dos_find_failed(errno, d, scan, find);
        if (!e)
            break;
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0 ||
            strlen(e->d_name) >= (size_t)DOS_PATH_MAX || !dos_wild_match(pattern, e->d_name))
            continue;
        char path[PATH_MAX];
        struct stat st;
        if (!dos_join(path, sizeof path, dir, e->d_name))
            continue;
        if (stat(path, &st) != 0) {
            // A link that leads nowhere (or through a file), round in a loop or to a path too
            // long to follow is no entry the game could use, and holds its name without hiding
            // the others. An entry that cannot be looked at (in a folder that can be listed but
            // not entered, a link into a folder that cannot be, a disk error) may be anything:
            // the listing is not whole, and says why.
            int err = errno;
            if (err == ENOENT || err == ENOTDIR || err == ELOOP || err == ENAMETOOLONG)
                continue;
            return dos_find_unseen(err, path, e->d_name, d, scan, find);
        }
        if (scan->count == capacity) {
            int grown = capacity ? capacity * 2 : 32;
            dos_entry* more = (dos_entry*)realloc(scan->entries, (size_t)grown * sizeof *more);
            if (!more)
                return dos_find_failed(ENOMEM, d, scan, find);
            scan->entries = more;
            capacity = grown;
        }
        dos_entry* out = &scan->entries[scan->count++];
        memcpy(out->name, e->d_name, strlen(e->d_name) + 1);
        out->is_directory = S_ISDIR(st.st_mode) ? 1 : 0;
        out->size = out->is_directory ? 0 : (long)st.st_size;
    }
    closedir(d);
    find->scan = scan;
    if (scan->count == 0) {
        dos_findclose(find);
        return 0;
    }
    qsort(scan->entries, (size_t)scan->count, sizeof *scan->entries, dos_entry_order);
    dos_fill(find);
    return 1;
}

int dos_findnext(dos_find* find)
{
    if (!find || !find->scan)
        return 0;
    const dos_scan* scan = (const dos_scan*)find->scan;
    if (find->index + 1 >= scan->count) {
        dos_findclose(find);
        return 0;
    }
    find->index++;
    dos_fill(find);
    return 1;
}
