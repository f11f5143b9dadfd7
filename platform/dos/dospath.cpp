// dospath.cpp -- DOS-style file names on the host: separators, case-insensitive matching in
// sorted order, and a fence that keeps every name inside the program's tree (the folder it
// settled in and the one above) as a folder mounted as a DOS drive would, links on the way
// followed wherever they lead; and what stands at a name.
#include "platform/dos/dospath.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <limits.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/dosway.h"

static char dos_tree[PATH_MAX];
static int dos_tree_known;
// Where the current folder was last found inside the tree, to name it once it is gone.
static char dos_last_here[PATH_MAX];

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
    dos_last_here[0] = 0;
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

int dos_set_tree_above_here()
{
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd) || !dos_set_tree(cwd))
        return 0;
    dos_parent(dos_tree);
    return 1;
}

static int dos_tree_ready()
{
    return dos_tree_known || dos_set_tree_above_here();
}

// 1 when the host path is the host folder dir or lies below it.
static int dos_within(const char* path, const char* dir)
{
    size_t n = strlen(dir);
    if (n == 1 && dir[0] == '/')
        return path[0] == '/';
    return strncmp(path, dir, n) == 0 && (path[n] == '/' || path[n] == 0);
}

static int dos_inside_tree(const char* path)
{
    return dos_within(path, dos_tree);
}

int dos_join(char* out, size_t size, const char* dir, const char* name)
{
    int n = strcmp(dir, "/") == 0 ? snprintf(out, size, "/%s", name)
                                   : snprintf(out, size, "%s/%s", dir, name);
    return n > 0 && (size_t)n < size;
}

// The entry of dir that a DOS name means: the exact name when it exists, else the first
// case-insensitive match in byte order. 1 with the stored name in found; 0 with errno telling
// why: ENOENT when the folder holds no such name, anything else when it could not be told
// (EACCES when the folder cannot be entered, EMFILE, ENOMEM or EIO when it could not be listed).
static int dos_find_entry(const char* dir, const char* name, char* found, size_t size)
{
    char path[PATH_MAX];
    struct stat st;
    if (!dos_join(path, sizeof path, dir, name)) {
        errno = ENAMETOOLONG;
        return 0;
    }
    if (lstat(path, &st) == 0) {
        snprintf(found, size, "%s", name);
        return 1;
    }
    if (errno != ENOENT)
        return 0;
    // A folder that can be entered but not listed holds no entry of that exact name, and its
    // other spellings cannot be looked for: the name is taken as missing, and the way keeps
    // that the folder was not listed, for what needs the name to be there. A listing that fails
    // for any other reason (no descriptor left, no memory, a disk error) tells nothing.
    DIR* d = opendir(dir);
    if (!d) {
        if (errno == EACCES) {
            dos_way_failed(EACCES, dir);
            errno = ENOENT;
        }
        return 0;
    }
    int have = 0;
    for (;;) {
        errno = 0;
        dirent* e = readdir(d);
        if (!e)
            break;
        if (strcasecmp(e->d_name, name) != 0 || strlen(e->d_name) >= size)
            continue;
        if (!have || strcmp(e->d_name, found) < 0) {
            snprintf(found, size, "%s", e->d_name);
            have = 1;
        }
    }
    int err = errno;
    closedir(d);
    errno = err ? err : ENOENT;
    return err ? 0 : have;
}

int dos_is_separator(char c)
{
    return c == '\\' || c == '/';
}

static int dos_way_last;   // a dos_way_why
static char dos_way_text[DOS_WAY_DETAIL_MAX];

int dos_way_reason() { return dos_way_last; }

const char* dos_way_detail() { return dos_way_text; }

static void dos_way_clear()
{
    dos_way_last = DOS_WAY_NAME_REFUSED;
    dos_way_text[0] = 0;
}

void dos_way_failed(int err, const char* where)
{
    switch (err) {
    case EACCES:
    case EPERM:
        dos_way_last = DOS_WAY_FOLDER_UNREADABLE;
        snprintf(dos_way_text, sizeof dos_way_text, "%s cannot be entered or read", where);
        break;
    case ELOOP:
        dos_way_last = DOS_WAY_TOO_MANY_LINKS;
        snprintf(dos_way_text, sizeof dos_way_text,
                 "%s is a loop of links or a longer chain than the system follows", where);
        break;
    case ENOTDIR:
        dos_way_last = DOS_WAY_FOLDER_MISSING;
        snprintf(dos_way_text, sizeof dos_way_text, "%s is a file, not a folder", where);
        break;
    case ENOENT:
        dos_way_last = DOS_WAY_FOLDER_MISSING;
        snprintf(dos_way_text, sizeof dos_way_text, "%s is not there", where);
        break;
    case ENAMETOOLONG:
        // A name longer than the host takes is the name's fault, not the folder's: refused,
        // with what is too long, as it is no missing name.
        dos_way_last = DOS_WAY_NAME_REFUSED;
        snprintf(dos_way_text, sizeof dos_way_text, "the path through %s is longer than the system takes",
                 where);
        break;
    default:
        // A disk error or the like: the folder may well be there.
        dos_way_last = DOS_WAY_FOLDER_UNREADABLE;
        snprintf(dos_way_text, sizeof dos_way_text, "%s cannot be read (%s)", where, strerror(err));
        break;
    }
}

// The name's place in the tree as a DOS drive sees it: the current folder's place, then the
// name's components, ".." taking the last one off (never above the tree) and "." nothing.
// Written '/'-separated, relative to the tree; 1, or 0 for a name that cannot be mapped.
static int dos_place(const char* dos_path, char* place, size_t size)
{
    char cwd[PATH_MAX];
    char cur[PATH_MAX];
    // The game's folder removed or moved away while it runs leaves no place to start from:
    // it is a missing folder, named where it was.
    if (!getcwd(cwd, sizeof cwd)) {
        dos_way_failed(errno, dos_last_here[0] ? dos_last_here : "the current folder");
        return 0;
    }
    if (!realpath(cwd, cur)) {
        dos_way_failed(errno, cwd);
        return 0;
    }
    if (!dos_inside_tree(cur)) {
        struct stat st;
        if (dos_last_here[0] && stat(dos_last_here, &st) != 0)
            dos_way_failed(errno, dos_last_here);
        return 0;
    }
    memcpy(dos_last_here, cur, sizeof dos_last_here);
    size_t root = strcmp(dos_tree, "/") == 0 ? 0 : strlen(dos_tree);
    const char* here = cur + root;
    while (*here == '/')
        here++;
    size_t n = strlen(here);
    if (n >= size)
        return 0;
    memcpy(place, here, n + 1);
    const char* p = dos_path;
    while (*p) {
        while (dos_is_separator(*p))
            p++;
        size_t len = 0;
        while (p[len] && !dos_is_separator(p[len]))
            len++;
        if (len == 0 || (len == 1 && p[0] == '.')) {
            p += len;
            continue;
        }
        if (len == 2 && p[0] == '.' && p[1] == '.') {
            if (n == 0)
                return 0;   // above the tree
            char* slash = strrchr(place, '/');
            n = slash ? (size_t)(slash - place) : 0;
            place[n] = 0;
            p += len;
            continue;
        }
        for (size_t i = 0; i < len; i++)
            if (p[i] == '*' || p[i] == '?')
                return 0;
        if (n + 1 + len >= size)
            return 0;
        if (n > 0)
            place[n++] = '/';
        memcpy(place + n, p, len);
        n += len;
        place[n] = 0;
        p += len;
    }
    return 1;
}

// dos_resolve's walk; with watch given, *seen is set when a step of it (a folder on the way
// or the end) lies in the host folder watch.
static int dos_walk(const char* dos_path, char* host_path, int host_size, const char* watch,
                    int* seen)
{
    dos_way_clear();
    if (!dos_path || !host_path || host_size <= 0 || !dos_tree_ready())
        return 0;
    size_t len = strlen(dos_path);
    if (len == 0 || len >= (size_t)DOS_PATH_MAX || strchr(dos_path, ':') ||
        dos_is_separator(dos_path[0]))
        return 0;
    char place[PATH_MAX + DOS_PATH_MAX];
    if (!dos_place(dos_path, place, sizeof place))
        return 0;
    // Walked from the top of the tree, each component matched in the folder reached so far.
    // A link on the way is followed wherever it leads: it is how the player laid out his
    // folders (the data on another disk, one copy shared by several game folders).
    char cur[PATH_MAX];
    memcpy(cur, dos_tree, sizeof cur);
    char* p = place;
    while (*p) {
        char* end = strchr(p, '/');
        int last = end == nullptr;
        if (end)
            *end = 0;
        char name[DOS_PATH_MAX];
        char next[PATH_MAX];
        if (!dos_find_entry(cur, p, name, sizeof name)) {
            // A new file takes its name as written, but only where the folder was searched and
            // holds no such name: a folder that cannot be entered hides what is in it.
            int err = errno;
            if (!dos_join(next, sizeof next, cur, p)) {
                dos_way_failed(ENAMETOOLONG, cur);
                return 0;
            }
            if (!last || err != ENOENT) {
                // A folder that could not be listed may hold this one in another spelling: the
                // way stops there, as the look-up kept.
                if (dos_way_last != DOS_WAY_FOLDER_UNREADABLE)
                    dos_way_failed(err, err == ENOENT ? next : cur);
                return 0;
            }
            memcpy(cur, next, sizeof cur);
            break;
        }
        char real[PATH_MAX];
        if (!dos_join(next, sizeof next, cur, name)) {
            dos_way_failed(ENAMETOOLONG, cur);
            return 0;
        }
        if (!realpath(next, real)) {
            dos_way_failed(errno, next);   // a dangling link, a loop, a locked folder
            return 0;
        }
        memcpy(cur, real, sizeof cur);
        if (last)
            break;
        if (watch && dos_within(cur, watch))
            *seen = 1;
        p = end + 1;
    }
    if (watch && dos_within(cur, watch))
        *seen = 1;
    if (strlen(cur) >= (size_t)host_size)
        return 0;
    memcpy(host_path, cur, strlen(cur) + 1);
    return 1;
}

int dos_resolve(const char* dos_path, char* host_path, int host_size)
{
    return dos_walk(dos_path, host_path, host_size, nullptr, nullptr);
}

int dos_passes_through(const char* dos_path, const char* host_dir)
{
    char host[PATH_MAX];
    int seen = 0;
    return host_dir && dos_walk(dos_path, host, sizeof host, host_dir, &seen) && seen;
}

static int dos_stat(const char* dos_path, struct stat* st)
{
    char host[PATH_MAX];
    return dos_resolve(dos_path, host, sizeof host) && stat(host, st) == 0;
}

int dos_exists(const char* dos_path)
{
    struct stat st;
    return dos_stat(dos_path, &st) && S_ISREG(st.st_mode);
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

int dos_is_link(const char* dos_path)
{
    char folder[PATH_MAX];
    char name[NAME_MAX + 1];
    char host[PATH_MAX];
    struct stat st;
    return dos_resolve_entry(dos_path, folder, sizeof folder, name, sizeof name) &&
           dos_join(host, sizeof host, folder, name) && lstat(host, &st) == 0 &&
           S_ISLNK(st.st_mode);
}

int dos_identity(const char* dos_path, dos_file_id* id)
{
    struct stat st;
    if (!id || !dos_stat(dos_path, &st))
        return 0;
    id->device = (uint64_t)st.st_dev;
    id->inode = (uint64_t)st.st_ino;
    return 1;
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

// The current folder's place in the tree is read from where the host says it is, so a change
// of folder stays where that place can be found: inside the tree, not through a link out of it.
int dos_chdir(const char* dos_path)
{
    char host[PATH_MAX];
    struct stat st;
    return dos_resolve(dos_path, host, sizeof host) && dos_inside_tree(host) &&
           stat(host, &st) == 0 && S_ISDIR(st.st_mode) && chdir(host) == 0;
}

int dos_resolve_entry(const char* dos_path, char* folder, size_t folder_size, char* name,
                      size_t name_size)
{
    dos_way_clear();
    if (!dos_path || strlen(dos_path) >= (size_t)DOS_PATH_MAX)
        return 0;
    const char* last = dos_path;
    for (const char* q = dos_path; *q; q++)
        if (dos_is_separator(*q))
            last = q + 1;
    if (!*last || strcmp(last, ".") == 0 || strcmp(last, "..") == 0 || strpbrk(last, "*?:") ||
        strlen(last) >= name_size)
        return 0;
    char dos_folder[DOS_PATH_MAX];
    if (last == dos_path) {
        strcpy(dos_folder, ".");
    } else {
        memcpy(dos_folder, dos_path, (size_t)(last - dos_path));
        dos_folder[last - dos_path] = 0;
    }
    // The folder must be there: one taken as written in a folder that could not be listed may
    // stand there in another spelling.
    if (!dos_resolve(dos_folder, folder, (int)folder_size) || dos_way_reason() == DOS_WAY_FOLDER_UNREADABLE)
        return 0;
    if (!dos_find_entry(folder, last, name, name_size)) {
        // A name the folder was searched for and does not hold is new, taken as written; one
        // that could not be looked for may stand there in another spelling.
        if (errno != ENOENT) {
            dos_way_failed(errno, folder);
            return 0;
        }
        snprintf(name, name_size, "%s", last);
    }
    return 1;
}
