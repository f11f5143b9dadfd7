// dosfile.cpp -- DOS-style file names on the host: separators, case-insensitive matching
// in sorted order, DOS wildcards, whole-file saves through a temporary file, and a fence
// that keeps every name inside the program's tree.
#include "platform/dos/dosfile.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

struct dos_entry {
    char name[DOS_PATH_MAX];
    long size;
    int is_directory;
    int is_link;
};

struct dos_scan {
    int count;
    dos_entry* entries;
};

static char dos_tree[PATH_MAX];
static int dos_tree_known;

int dos_set_tree(const char* host_dir)
{
    char real[PATH_MAX];
    if (!host_dir || !realpath(host_dir, real))
        return 0;
    struct stat st;
    if (stat(real, &st) != 0 || !S_ISDIR(st.st_mode))
        return 0;
    memcpy(dos_tree, real, sizeof dos_tree);
    dos_tree_known = 1;
    return 1;
}

static void dos_parent(char* path)
{
    char* slash = strrchr(path, '/');
    if (!slash || slash == path)
        strcpy(path, "/");
    else
        *slash = 0;
}

static int dos_tree_ready()
{
    if (dos_tree_known)
        return 1;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd) || !dos_set_tree(cwd))
        return 0;
    dos_parent(dos_tree);
    return 1;
}

static int dos_inside_tree(const char* path)
{
    size_t n = strlen(dos_tree);
    if (n == 1 && dos_tree[0] == '/')
        return path[0] == '/';
    return strncmp(path, dos_tree, n) == 0 && (path[n] == '/' || path[n] == 0);
}

static int dos_join(char* out, size_t size, const char* dir, const char* name)
{
    int n = strcmp(dir, "/") == 0 ? snprintf(out, size, "/%s", name)
                                   : snprintf(out, size, "%s/%s", dir, name);
    return n > 0 && (size_t)n < size;
}

// The entry of dir that a DOS name means: the exact name when it exists, else the first
// case-insensitive match in byte order. 1 with the stored name in found.
static int dos_find_entry(const char* dir, const char* name, char* found, size_t size)
{
    char path[PATH_MAX];
    struct stat st;
    if (!dos_join(path, sizeof path, dir, name))
        return 0;
    if (lstat(path, &st) == 0) {
        snprintf(found, size, "%s", name);
        return 1;
    }
    DIR* d = opendir(dir);
    if (!d)
        return 0;
    int have = 0;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name) != 0 || strlen(e->d_name) >= size)
            continue;
        if (!have || strcmp(e->d_name, found) < 0) {
            snprintf(found, size, "%s", e->d_name);
            have = 1;
        }
    }
    closedir(d);
    return have;
}

static int dos_is_separator(char c)
{
    return c == '\\' || c == '/';
}

int dos_resolve(const char* dos_path, char* host_path, int host_size)
{
    if (!dos_path || !host_path || host_size <= 0 || !dos_tree_ready())
        return 0;
    size_t len = strlen(dos_path);
    if (len == 0 || len >= (size_t)DOS_PATH_MAX || strchr(dos_path, ':') ||
        dos_is_separator(dos_path[0]))
        return 0;
    char cur[PATH_MAX];
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd) || !realpath(cwd, cur) || !dos_inside_tree(cur))
        return 0;
    const char* p = dos_path;
    while (*p) {
        while (dos_is_separator(*p))
            p++;
        if (!*p)
            break;
        char comp[DOS_PATH_MAX];
        size_t n = 0;
        while (p[n] && !dos_is_separator(p[n]))
            n++;
        memcpy(comp, p, n);
        comp[n] = 0;
        p += n;
        int last = 1;
        for (const char* q = p; *q; q++)
            if (!dos_is_separator(*q))
                last = 0;
        if (strcmp(comp, ".") == 0)
            continue;
        if (strcmp(comp, "..") == 0) {
            dos_parent(cur);
            if (!dos_inside_tree(cur))
                return 0;
            continue;
        }
        if (strpbrk(comp, "*?"))
            return 0;
        char name[DOS_PATH_MAX];
        char next[PATH_MAX];
        if (!dos_find_entry(cur, comp, name, sizeof name)) {
            // A new file takes its name as written; a missing folder cannot be mapped.
            if (!last || !dos_join(next, sizeof next, cur, comp))
                return 0;
            memcpy(cur, next, sizeof cur);
            break;
        }
        char real[PATH_MAX];
        if (!dos_join(next, sizeof next, cur, name) || !realpath(next, real) ||
            !dos_inside_tree(real))
            return 0;   // a dangling link or one that leads out of the tree
        memcpy(cur, real, sizeof cur);
    }
    if (strlen(cur) >= (size_t)host_size)
        return 0;
    memcpy(host_path, cur, strlen(cur) + 1);
    return 1;
}

static int dos_stat(const char* dos_path, struct stat* st)
{
    char host[PATH_MAX];
    return dos_resolve(dos_path, host, sizeof host) && stat(host, st) == 0;
}

FILE* dos_fopen(const char* dos_path, const char* mode)
{
    char host[PATH_MAX];
    if (!mode || !dos_resolve(dos_path, host, sizeof host))
        return nullptr;
    FILE* f = fopen(host, mode);
    if (!f)
        return nullptr;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        fclose(f);
        return nullptr;
    }
    return f;
}

int dos_exists(const char* dos_path)
{
    struct stat st;
    return dos_stat(dos_path, &st) && S_ISREG(st.st_mode);
}

long dos_file_size(const char* dos_path)
{
    struct stat st;
    if (!dos_stat(dos_path, &st) || !S_ISREG(st.st_mode))
        return -1;
    return (long)st.st_size;
}

long long dos_file_time(const char* dos_path)
{
    struct stat st;
    if (!dos_stat(dos_path, &st) || !S_ISREG(st.st_mode))
        return -1;
    return (long long)st.st_mtime;
}

int dos_is_directory(const char* dos_path)
{
    struct stat st;
    return dos_stat(dos_path, &st) && S_ISDIR(st.st_mode);
}

// Resolves dos_path into host only when it names an existing directory (dir set) or regular file.
static int dos_resolve_existing(const char* dos_path, char* host, size_t cap, int dir)
{
    struct stat st;
    if (!dos_resolve(dos_path, host, cap) || stat(host, &st) != 0)
        return 0;
    return dir ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

int dos_mkdir(const char* dos_path)
{
    char host[PATH_MAX];
    if (!dos_resolve(dos_path, host, sizeof host))
        return 0;
    struct stat st;
    if (stat(host, &st) == 0)
        return S_ISDIR(st.st_mode) ? 1 : 0;
    return mkdir(host, 0755) == 0;
}

int dos_remove(const char* dos_path)
{
    char host[PATH_MAX];
    return dos_resolve_existing(dos_path, host, sizeof host, 0) && unlink(host) == 0;
}

int dos_chdir(const char* dos_path)
{
    char host[PATH_MAX];
    return dos_resolve_existing(dos_path, host, sizeof host, 1) && chdir(host) == 0;
}

static int dos_write_all(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return 0;
        }
        if (n == 0)
            return 0;
        data += n;
        size -= (size_t)n;
    }
    return 1;
}

int dos_save_file(const char* dos_path, const void* data, size_t size)
{
    char host[PATH_MAX];
    char temp[PATH_MAX];
    struct stat st;
    if ((!data && size > 0) || !dos_resolve(dos_path, host, sizeof host))
        return 0;
    if (stat(host, &st) == 0 && !S_ISREG(st.st_mode))
        return 0;
    int n = snprintf(temp, sizeof temp, "%s.tmp", host);
    if (n <= 0 || (size_t)n >= sizeof temp)
        return 0;
    int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return 0;
    int ok = dos_write_all(fd, (const uint8_t*)data, size);
    if (ok && fsync(fd) != 0)
        ok = 0;
    if (close(fd) != 0)
        ok = 0;
    if (ok && rename(temp, host) != 0)
        ok = 0;
    if (!ok) {
        unlink(temp);
        return 0;
    }
    // The rename itself reaches the disk with the folder.
    char folder[PATH_MAX];
    memcpy(folder, host, sizeof folder);
    dos_parent(folder);
    int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 1;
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
    find->is_link = e->is_link;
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
    if (!dos_resolve(folder, dir, sizeof dir))
        return 0;
    DIR* d = opendir(dir);
    if (!d)
        return 0;
    dos_scan* scan = (dos_scan*)calloc(1, sizeof *scan);
    int capacity = 0;
    while (scan) {
        dirent* e = readdir(d);
        if (!e)
            break;
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0 ||
            strlen(e->d_name) >= (size_t)DOS_PATH_MAX || !dos_wild_match(pattern, e->d_name))
            continue;
        char path[PATH_MAX];
        char real[PATH_MAX];
        struct stat st;
        // Links leading out of the tree are left out of the listing.
        if (!dos_join(path, sizeof path, dir, e->d_name) || !realpath(path, real) ||
            !dos_inside_tree(real) || stat(real, &st) != 0)
            continue;
        if (scan->count == capacity) {
            int grown = capacity ? capacity * 2 : 32;
            dos_entry* more = (dos_entry*)realloc(scan->entries, (size_t)grown * sizeof *more);
            if (!more)
                break;
            scan->entries = more;
            capacity = grown;
        }
        dos_entry* out = &scan->entries[scan->count++];
        memcpy(out->name, e->d_name, strlen(e->d_name) + 1);
        out->is_directory = S_ISDIR(st.st_mode) ? 1 : 0;
        struct stat lst;
        out->is_link = lstat(path, &lst) == 0 && S_ISLNK(lst.st_mode) ? 1 : 0;
        out->size = out->is_directory ? 0 : (long)st.st_size;
    }
    closedir(d);
    if (!scan)
        return 0;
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
