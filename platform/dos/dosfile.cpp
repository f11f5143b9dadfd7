// dosfile.cpp -- DOS-style file names on the host: separators, case-insensitive matching
// in sorted order, DOS wildcards, whole-file saves through a temporary file, and a fence
// that keeps every name inside the program's tree (the folder it settled in and the one above)
// as a folder mounted as a DOS drive would, links on the way followed wherever they lead.
#include "platform/dos/dosfile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

struct dos_entry {
    char name[DOS_PATH_MAX];
    long size;
    int is_directory;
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

static int dos_join(char* out, size_t size, const char* dir, const char* name)
{
    int n = strcmp(dir, "/") == 0 ? snprintf(out, size, "/%s", name)
                                   : snprintf(out, size, "%s/%s", dir, name);
    return n > 0 && (size_t)n < size;
}

// The entry of dir that a DOS name means: the exact name when it exists, else the first
// case-insensitive match in byte order. 1 with the stored name in found; 0 with errno telling
// why (ENOENT when the folder was searched and holds no such name).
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
    errno = ENOENT;
    return have;
}

static int dos_is_separator(char c)
{
    return c == '\\' || c == '/';
}

// Why the last dos_resolve failed at a step of its way, in a save's words, so a save can say
// what is wrong with its folder; null when the name itself was refused. The detail names the
// host folder where the way stopped and what is wrong with it.
static const char* dos_way_reason;
static char dos_way_detail[PATH_MAX + 80];

static void dos_way_failed(int err, const char* where)
{
    switch (err) {
    case EACCES:
    case EPERM:
        dos_way_reason = "FOLDER UNREADABLE";
        snprintf(dos_way_detail, sizeof dos_way_detail, "%s cannot be entered or read", where);
        break;
    case ELOOP:
        dos_way_reason = "TOO MANY LINKS";
        snprintf(dos_way_detail, sizeof dos_way_detail,
                 "%s is a loop of links or a longer chain than the system follows", where);
        break;
    case ENOTDIR:
        dos_way_reason = "FOLDER MISSING";
        snprintf(dos_way_detail, sizeof dos_way_detail, "%s is a file, not a folder", where);
        break;
    default:
        dos_way_reason = "FOLDER MISSING";
        snprintf(dos_way_detail, sizeof dos_way_detail, "%s is not there", where);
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
    if (!getcwd(cwd, sizeof cwd) || !realpath(cwd, cur) || !dos_inside_tree(cur))
        return 0;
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
    dos_way_reason = nullptr;
    dos_way_detail[0] = 0;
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
            if (!dos_join(next, sizeof next, cur, p))
                return 0;
            if (!last || err != ENOENT) {
                dos_way_failed(err, err == ENOENT ? next : cur);
                return 0;
            }
            memcpy(cur, next, sizeof cur);
            break;
        }
        char real[PATH_MAX];
        if (!dos_join(next, sizeof next, cur, name))
            return 0;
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

static const char* dos_open_reason = "";

const char* dos_open_error()
{
    return dos_open_reason;
}

// What a refused entry is, for the message that names it; fd, when open, tells a terminal
// from another device.
static const char* dos_kind_of(mode_t mode, dev_t rdev, int fd)
{
    if (S_ISDIR(mode))
        return "a folder, not a file";
    if (S_ISFIFO(mode))
        return "a named pipe, not a file";
    if (S_ISSOCK(mode))
        return "a socket, not a file";
    if (S_ISCHR(mode)) {
        // Linux's terminal majors: the virtual consoles, /dev/tty and the pseudo-terminals.
        unsigned m = major(rdev);
        if ((fd >= 0 && isatty(fd)) || m == 4 || m == 5 || (m >= 136 && m <= 143))
            return "a terminal, not a file";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device, not a file";
    return "not a regular file";
}

// A file the program will not use is named on standard error with what is wrong, once even
// when it is tried again at once (a probe, then the load). key decides what counts as the
// same again: the file, or for a folder that hides many files, the folder.
static void dos_name_once(const char* dos_path, const char* key, const char* what)
{
    static char last[PATH_MAX + 80];
    if (strcmp(last, key) != 0)
        fprintf(stderr, "%s: %s\n", dos_path, what);
    snprintf(last, sizeof last, "%s", key);
}

static FILE* dos_refuse(const char* dos_path, const char* reason, int fd)
{
    if (fd >= 0)
        close(fd);
    dos_open_reason = reason;
    char what[160];
    snprintf(what, sizeof what, "not used, it is %s", reason);
    dos_name_once(dos_path, dos_path, what);
    return nullptr;
}

static char dos_fault_path[PATH_MAX];
static int dos_fault_errno;

void dos_set_read_fault(const char* dos_path, int err)
{
    dos_fault_errno = 0;
    if (err && dos_path && dos_resolve(dos_path, dos_fault_path, sizeof dos_fault_path))
        dos_fault_errno = err;
}

// Opens a data file for reading without ever waiting: a named pipe, a socket, a device or a
// folder in its place is refused and named. The descriptor stays non-blocking, so a read that
// would wait fails instead. -1 with dos_open_reason set.
static int dos_open_data(const char* dos_path, char* host, size_t host_size, struct stat* st)
{
    dos_open_reason = "not found";
    if (!dos_resolve(dos_path, host, (int)host_size)) {
        // A missing folder is as silent as a missing file; one that cannot be entered or a way
        // of links that never ends hides a file that may be there, so it is named, once for
        // the folder rather than for every file looked for in it.
        if (dos_way_reason && strcmp(dos_way_reason, "FOLDER MISSING") != 0) {
            static char what[sizeof dos_way_detail + 16];
            snprintf(what, sizeof what, "not read, %s", dos_way_detail);
            dos_name_once(dos_path, dos_way_detail, what);
            dos_open_reason = strcmp(dos_way_reason, "TOO MANY LINKS") == 0
                                  ? "not read, its way is a loop of links"
                                  : "not read, its folder cannot be entered or read";
        }
        return -1;
    }
    int fd = open(host, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        struct stat what;
        // A socket, or a terminal no longer there, cannot even be opened: say what it is.
        if ((err == ENXIO || err == ENODEV) && stat(host, &what) == 0 &&
            !S_ISREG(what.st_mode)) {
            dos_refuse(dos_path, dos_kind_of(what.st_mode, what.st_rdev, -1), -1);
            return -1;
        }
        dos_open_reason = err == ENOENT                 ? "not found"
                          : err == EACCES || err == EPERM ? "unreadable, no read permission"
                          : err == EIO                    ? "unreadable, a disk error"
                                                          : "unreadable";
        return -1;
    }
    if (fstat(fd, st) != 0) {
        close(fd);
        dos_open_reason = "unreadable";
        return -1;
    }
    if (!S_ISREG(st->st_mode)) {
        dos_refuse(dos_path, dos_kind_of(st->st_mode, st->st_rdev, fd), fd);
        return -1;
    }
    return fd;
}

// A file read into memory: its bytes, and the error its reads give instead when reading it
// failed (or a read fault is set on it).
struct dos_memfile {
    uint8_t* data;
    long long size;
    long long pos;
    int err;
};

static ssize_t dos_mem_read(void* cookie, char* out, size_t n)
{
    dos_memfile* m = (dos_memfile*)cookie;
    if (m->err) {
        errno = m->err;
        return -1;
    }
    if (m->pos >= m->size)
        return 0;
    if ((long long)n > m->size - m->pos)
        n = (size_t)(m->size - m->pos);
    memcpy(out, m->data + m->pos, n);
    m->pos += (long long)n;
    return (ssize_t)n;
}

// As on a file: past the end reads nothing, before the start is an error.
static int dos_mem_seek(void* cookie, off64_t* offset, int whence)
{
    dos_memfile* m = (dos_memfile*)cookie;
    long long base;
    switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = m->pos; break;
    case SEEK_END: base = m->size; break;
    default: errno = EINVAL; return -1;
    }
    if (*offset < -base || *offset > LLONG_MAX - base) {
        errno = EINVAL;
        return -1;
    }
    m->pos = base + *offset;
    *offset = m->pos;
    return 0;
}

static int dos_mem_close(void* cookie)
{
    dos_memfile* m = (dos_memfile*)cookie;
    free(m->data);
    free(m);
    return 0;
}

enum { DOS_READ_REFUSES_LENGTH = -3, DOS_READ_WOULD_WAIT = -2, DOS_READ_NO_MEMORY = -1, DOS_READ_DONE = 1 };

// Each read asks for no more than is still wanted, and for at most this much at a time.
constexpr long long DOS_READ_BLOCK = 64 * 1024;

// Reads up to want bytes of an open data file into memory, whatever size the file reports (a
// file may say 0 and never end), never asking for more. The buffer starts at the reported size
// and grows only as bytes arrive. A read error ends it early and is kept for the stream's
// reads; fault, when set, is the error every read gives, as on a failing disk.
static int dos_read_up_to(int fd, long long reported, long long want, int fault, dos_memfile* m)
{
    long long capacity = reported >= 0 && reported < want ? reported + 1 : want;
    if (capacity < DOS_READ_BLOCK)
        capacity = want < DOS_READ_BLOCK ? want : DOS_READ_BLOCK;
    m->data = (uint8_t*)malloc(capacity > 0 ? (size_t)capacity : 1);
    if (!m->data)
        return DOS_READ_NO_MEMORY;
    while (m->size < want) {
        if (m->size == capacity) {
            capacity = capacity > want / 2 ? want : capacity * 2;
            uint8_t* more = (uint8_t*)realloc(m->data, (size_t)capacity);
            if (!more)
                return DOS_READ_NO_MEMORY;
            m->data = more;
        }
        long long ask = capacity - m->size < DOS_READ_BLOCK ? capacity - m->size : DOS_READ_BLOCK;
        ssize_t n = -1;
        if (fault)
            errno = fault;
        else
            n = read(fd, m->data + m->size, (size_t)ask);
        if (n < 0 && errno == EINTR && !fault)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return DOS_READ_WOULD_WAIT;
        // Some files of the system (the kernel's page map) take reads of certain lengths only.
        if (n < 0 && errno == EINVAL)
            return DOS_READ_REFUSES_LENGTH;
        if (n < 0) {
            m->err = errno;
            break;
        }
        if (n == 0)
            break;
        m->size += n;
    }
    return DOS_READ_DONE;
}

// A read that could not get its memory: named with the file, as any refusal is.
static FILE* dos_out_of_memory(const char* dos_path, int fd)
{
    if (fd >= 0)
        close(fd);
    dos_open_reason = "unreadable, out of memory";
    dos_name_once(dos_path, dos_path, "not read, out of memory");
    return nullptr;
}

// The shared open of dos_fopen_limited and dos_fopen_start: with refuse_more, at most
// max_size + 1 bytes are read and a file that holds more than max_size is refused as too
// large; without, at most max_size bytes are read and the rest of the file is left unread.
static FILE* dos_fopen_read(const char* dos_path, long long max_size, int refuse_more, long* size)
{
    char host[PATH_MAX];
    struct stat st;
    dos_open_reason = "not found";
    if (!dos_path || max_size < 0 || max_size >= LONG_MAX)
        return nullptr;
    int fd = dos_open_data(dos_path, host, sizeof host, &st);
    if (fd < 0)
        return nullptr;
    static char reason[112];
    if (refuse_more && (long long)st.st_size > max_size) {
        snprintf(reason, sizeof reason, "%lld bytes, larger than any valid file of its kind (%lld)",
                 (long long)st.st_size, max_size);
        return dos_refuse(dos_path, reason, fd);
    }
    int fault = dos_fault_errno && strcmp(host, dos_fault_path) == 0 ? dos_fault_errno : 0;
    dos_memfile* m = (dos_memfile*)calloc(1, sizeof *m);
    if (!m)
        return dos_out_of_memory(dos_path, fd);
    int got = dos_read_up_to(fd, (long long)st.st_size, refuse_more ? max_size + 1 : max_size, fault, m);
    close(fd);
    if (got != DOS_READ_DONE) {
        dos_mem_close(m);
        if (got == DOS_READ_WOULD_WAIT)
            return dos_refuse(dos_path, "a file that makes its reader wait, not a plain file", -1);
        if (got == DOS_READ_REFUSES_LENGTH)
            return dos_refuse(dos_path, "a system file that refuses plain reads, not a plain file", -1);
        return dos_out_of_memory(dos_path, -1);
    }
    if (refuse_more && m->size > max_size) {
        dos_mem_close(m);
        snprintf(reason, sizeof reason, "more than %lld bytes, larger than any valid file of its kind",
                 max_size);
        return dos_refuse(dos_path, reason, -1);
    }
    cookie_io_functions_t io = {dos_mem_read, nullptr, dos_mem_seek, dos_mem_close};
    FILE* f = fopencookie(m, "rb", io);
    if (!f) {
        dos_mem_close(m);
        return dos_out_of_memory(dos_path, -1);
    }
    dos_open_reason = "";
    if (size)
        *size = (long)m->size;
    return f;
}

FILE* dos_fopen_limited(const char* dos_path, long long max_size, long* size)
{
    return dos_fopen_read(dos_path, max_size, 1, size);
}

FILE* dos_fopen_start(const char* dos_path, long long bytes, long* size)
{
    return dos_fopen_read(dos_path, bytes, 0, size);
}

int dos_can_open(const char* dos_path)
{
    char host[PATH_MAX];
    struct stat st;
    int fd = dos_path ? dos_open_data(dos_path, host, sizeof host, &st) : -1;
    if (fd < 0)
        return 0;
    close(fd);
    dos_open_reason = "";
    return 1;
}

// A stream on the file itself, for kinds read only as far as their own counts reach.
struct dos_seekfile {
    int fd;
    int fault;
    char path[DOS_PATH_MAX];
};

static ssize_t dos_seek_read(void* cookie, char* out, size_t n)
{
    dos_seekfile* s = (dos_seekfile*)cookie;
    ssize_t got;
    if (s->fault) {
        errno = s->fault;
        got = -1;
    } else {
        do
            got = read(s->fd, out, n);
        while (got < 0 && errno == EINTR);
    }
    // The read fails rather than wait, and the file is named as the memory opens name it.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        int err = errno;
        dos_name_once(s->path, s->path, "not used, it is a file that makes its reader wait, not a plain file");
        errno = err;
    }
    return got;
}

static int dos_seek_seek(void* cookie, off64_t* offset, int whence)
{
    off64_t at = lseek64(((dos_seekfile*)cookie)->fd, *offset, whence);
    if (at < 0)
        return -1;
    *offset = at;
    return 0;
}

static int dos_seek_close(void* cookie)
{
    dos_seekfile* s = (dos_seekfile*)cookie;
    int ok = close(s->fd);
    free(s);
    return ok;
}

FILE* dos_fopen_seekable(const char* dos_path)
{
    char host[PATH_MAX];
    struct stat st;
    int fd = dos_path ? dos_open_data(dos_path, host, sizeof host, &st) : -1;
    if (fd < 0)
        return nullptr;
    dos_seekfile* s = (dos_seekfile*)calloc(1, sizeof *s);
    if (!s)
        return dos_out_of_memory(dos_path, fd);
    s->fd = fd;
    s->fault = dos_fault_errno && strcmp(host, dos_fault_path) == 0 ? dos_fault_errno : 0;
    snprintf(s->path, sizeof s->path, "%s", dos_path);
    cookie_io_functions_t io = {dos_seek_read, nullptr, dos_seek_seek, dos_seek_close};
    FILE* f = fopencookie(s, "rb", io);
    if (!f) {
        free(s);
        return dos_out_of_memory(dos_path, fd);
    }
    dos_open_reason = "";
    return f;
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

static int dos_saves_locked;

void dos_set_saves_locked(int locked) { dos_saves_locked = locked != 0; }

// The current folder's place in the tree is read from where the host says it is, so a change
// of folder stays where that place can be found: inside the tree, not through a link out of it.
int dos_chdir(const char* dos_path)
{
    char host[PATH_MAX];
    struct stat st;
    return dos_resolve(dos_path, host, sizeof host) && dos_inside_tree(host) &&
           stat(host, &st) == 0 && S_ISDIR(st.st_mode) && chdir(host) == 0;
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

static const char* dos_save_reason = "";

const char* dos_save_error()
{
    return dos_save_reason;
}

// A short reason a player can read, from the error that stopped a save.
static const char* dos_reason_of(int err)
{
    switch (err) {
    case EACCES:
    case EPERM:
    case EROFS: return "READ-ONLY FOLDER";
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "DISK FULL";
    case ENOENT:
    case ENOTDIR: return "FOLDER MISSING";
    case ENAMETOOLONG: return "NAME TOO LONG";
    case EIO: return "DISK ERROR";
    default: return "WRITE FAILED";
    }
}

// Every failed save names its file and the reason on standard error, whoever made it; the
// callers add only their own log lines. Saves locked on purpose say nothing.
static int dos_save_failed(const char* dos_path, const char* reason, const char* detail = "")
{
    dos_save_reason = reason;
    if (!dos_saves_locked)
        fprintf(stderr, "%s: not saved, %s%s%s%s\n", dos_path ? dos_path : "(no name)", reason,
                *detail ? " (" : "", detail, *detail ? ")" : "");
    return 0;
}

static const char dos_temp_digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
static const int DOS_TEMP_TAG = 6;

// The temporary file is made next to the target under a fresh random name, created
// exclusively: it can be neither a link planted in advance nor a file that already exists,
// and two saves never share one.
static int dos_make_temp(int dir, const char* base, char* name, size_t size)
{
    static unsigned counter;
    for (int attempt = 0; attempt < 64; attempt++) {
        struct timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        uint32_t x = (uint32_t)ts.tv_nsec ^ ((uint32_t)getpid() << 16) ^ (++counter * 2654435761u);
        char tag[DOS_TEMP_TAG + 1];
        for (int i = 0; i < DOS_TEMP_TAG; i++) {
            tag[i] = dos_temp_digits[x % 36];
            x /= 36;
        }
        tag[DOS_TEMP_TAG] = 0;
        int n = snprintf(name, size, "%s.tmp%s", base, tag);
        if (n <= 0 || (size_t)n >= size) {
            errno = ENAMETOOLONG;
            return -1;
        }
        int fd = openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// A temporary file of the save to base: base, ".tmp" and a tag dos_make_temp could have made.
static int dos_is_own_temp(const char* name, const char* base)
{
    size_t n = strlen(base);
    if (strncmp(name, base, n) != 0 || strncmp(name + n, ".tmp", 4) != 0)
        return 0;
    const char* tag = name + n + 4;
    for (int i = 0; i < DOS_TEMP_TAG; i++)
        if (!tag[i] || !strchr(dos_temp_digits, tag[i]))
            return 0;
    return tag[DOS_TEMP_TAG] == 0;
}

// A save killed between making its temporary file and the rename leaves that file behind;
// the next save of the same file removes it. Only plain files of that save's own naming,
// untouched for a minute, so a save another copy of the game has in flight is left alone,
// and nothing of another name, whatever it looks like.
static void dos_remove_stale_temps(int dir, const char* base)
{
    int fd = dup(dir);
    DIR* d = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!d) {
        if (fd >= 0)
            close(fd);
        return;
    }
    time_t now = time(nullptr);
    while (dirent* e = readdir(d)) {
        struct stat st;
        if (dos_is_own_temp(e->d_name, base) &&
            fstatat(dir, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_mtime + 60 <= now)
            unlinkat(dir, e->d_name, 0);
    }
    closedir(d);
}

// Why an existing file at the save name may not be replaced, or null when it may. A file
// without its owner's write bit was made read-only on purpose and is kept even from the
// superuser; one this user may not write is not replaced through the folder either.
static const char* dos_replace_refusal(int dir, const char* base, const struct stat* st)
{
    if (!(st->st_mode & S_IWUSR))
        return "READ-ONLY FILE";
    if (faccessat(dir, base, W_OK, AT_EACCESS) == 0)
        return nullptr;
    int err = errno;
    // In a folder this user may not write either, the folder is what stops the save.
    if (faccessat(dir, ".", W_OK, AT_EACCESS) != 0)
        return dos_reason_of(errno);
    return err == EACCES || err == EPERM ? "READ-ONLY FILE" : dos_reason_of(err);
}

// Gives the temporary file the owner and group of the file it replaces, as writing that
// file in place would keep them, as far as the system lets this user: where it does not (a
// player not in the file's group, a file system whose owners are fixed), the save goes on and
// the caller tells what changed. Null when the new file has the old one's owner and group.
static const char* dos_keep_owner(int fd, const struct stat* old)
{
    struct stat now;
    if (fstat(fd, &now) != 0)
        return "its owner and group could not be checked";
    if (now.st_uid == old->st_uid && now.st_gid == old->st_gid)
        return nullptr;
    if (fchown(fd, old->st_uid, old->st_gid) == 0)
        return nullptr;
    // Not this user's to give away: the group alone, where he belongs to it.
    int group_kept = now.st_gid == old->st_gid || fchown(fd, (uid_t)-1, old->st_gid) == 0;
    if (now.st_uid != old->st_uid)
        return group_kept ? "its owner could not be kept" : "its owner and group could not be kept";
    return group_kept ? nullptr : "its group could not be kept";
}

// The folder a save or a delete works in (resolved like any name) and the entry's name in
// it, matched there without following it, so that a link at the name, dangling or not, is
// seen as a link.
static int dos_resolve_entry(const char* dos_path, char* folder, size_t folder_size, char* name,
                            size_t name_size)
{
    dos_way_reason = nullptr;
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
    if (!dos_resolve(dos_folder, folder, (int)folder_size))
        return 0;
    if (!dos_find_entry(folder, last, name, name_size))
        snprintf(name, name_size, "%s", last);
    return 1;
}

// What stands at the name itself, the folders on the way followed and the entry not.
static int dos_lstat_entry(const char* dos_path, struct stat* st)
{
    char folder[PATH_MAX];
    char name[NAME_MAX + 1];
    char path[PATH_MAX];
    return dos_resolve_entry(dos_path, folder, sizeof folder, name, sizeof name) &&
           dos_join(path, sizeof path, folder, name) && lstat(path, st) == 0;
}

int dos_name_taken(const char* dos_path)
{
    struct stat st;
    return dos_lstat_entry(dos_path, &st);
}

int dos_is_link(const char* dos_path)
{
    struct stat st;
    return dos_lstat_entry(dos_path, &st) && S_ISLNK(st.st_mode);
}

int dos_remove(const char* dos_path)
{
    char folder[PATH_MAX];
    char name[NAME_MAX + 1];
    if (dos_saves_locked || !dos_exists(dos_path) ||
        !dos_resolve_entry(dos_path, folder, sizeof folder, name, sizeof name))
        return 0;
    // The name goes from its folder, as remove() does: a link there is removed itself, never
    // the file it points at.
    int dir = open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return 0;
    int removed = unlinkat(dir, name, 0) == 0;
    close(dir);
    return removed;
}

int dos_save_file(const char* dos_path, const void* data, size_t size)
{
    char folder[PATH_MAX];
    char base[NAME_MAX + 1];
    struct stat st;
    dos_save_reason = "";
    if (dos_saves_locked)
        return dos_save_failed(dos_path, "SAVES LOCKED");
    if (!data && size > 0)
        return dos_save_failed(dos_path, "NOTHING TO SAVE");
    if (!dos_resolve_entry(dos_path, folder, sizeof folder, base, sizeof base))
        return dos_way_reason ? dos_save_failed(dos_path, dos_way_reason, dos_way_detail)
                              : dos_save_failed(dos_path, "BAD FILE NAME");
    // The folder is opened once, without following a link, and every step after works
    // inside it by name, so the temporary file and the rename stay in the same folder.
    int dir = open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) {
        dos_way_failed(errno, folder);
        return dos_save_failed(dos_path, dos_way_reason, dos_way_detail);
    }
    // A link at the save name is never written through nor replaced, wherever it leads.
    int existing = fstatat(dir, base, &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (existing && !S_ISREG(st.st_mode)) {
        close(dir);
        return dos_save_failed(dos_path, S_ISLNK(st.st_mode) ? "BAD FILE NAME" : "NAME IS TAKEN");
    }
    const char* refused = existing ? dos_replace_refusal(dir, base, &st) : nullptr;
    if (refused) {
        close(dir);
        return dos_save_failed(dos_path, refused);
    }
    dos_remove_stale_temps(dir, base);
    char temp[NAME_MAX + 1];
    int fd = dos_make_temp(dir, base, temp, sizeof temp);
    if (fd < 0) {
        int err = errno;
        close(dir);
        return dos_save_failed(dos_path, dos_reason_of(err));
    }
    // A save made by the superuser must not take a player's file away from him (who could
    // then no longer read it). Only the superuser may give a file away; where even he cannot
    // (a file system whose owners are fixed), as for anyone else, the file keeps what the
    // system lets this user give it and the save goes on.
    const char* owner_lost = existing ? dos_keep_owner(fd, &st) : nullptr;
    int err = 0;
    errno = 0;
    // The new file keeps the old one's permissions (a private 0600 stays private), always
    // with the owner's read, so a save never leaves a file the game cannot load.
    if (existing && fchmod(fd, (st.st_mode & 0777) | S_IRUSR) != 0)
        err = errno;
    if (!err && (!dos_write_all(fd, (const uint8_t*)data, size) || fsync(fd) != 0))
        err = errno ? errno : EIO;
    if (close(fd) != 0 && !err)
        err = errno;
    if (!err && renameat(dir, temp, dir, base) != 0)
        err = errno;
    if (err) {
        unlinkat(dir, temp, 0);
        close(dir);
        return dos_save_failed(dos_path, dos_reason_of(err));
    }
    // The rename itself reaches the disk with the folder.
    fsync(dir);
    close(dir);
    if (owner_lost && !dos_saves_locked)
        fprintf(stderr, "%s: saved, but %s\n", dos_path, owner_lost);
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
        struct stat st;
        // A dangling link is no entry the game could use.
        if (!dos_join(path, sizeof path, dir, e->d_name) || stat(path, &st) != 0)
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
