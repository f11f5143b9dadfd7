// dosread.cpp -- data files opened for reading without ever waiting: non-files refused and
// named, kinds with a largest size read into memory no further than that, kinds read at their
// start read only so far, and a stream on the file itself for kinds read by their own counts.
#include "platform/dos/dosread.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/dos/dospath.h"
#include "platform/dos/dosway.h"

static const char* dos_open_words = "";
static int dos_open_last = DOS_OPEN_DONE;   // a dos_open_why
static int dos_open_said;

const char* dos_open_error()
{
    return dos_open_words;
}

int dos_open_reason() { return dos_open_last; }

int dos_open_named() { return dos_open_said; }

static void dos_open_set(int why, const char* words)
{
    dos_open_last = why;
    dos_open_words = words;
}

// Every open starts as one that found nothing and has said nothing.
static void dos_open_begin()
{
    dos_open_set(DOS_OPEN_NOT_FOUND, "not found");
    dos_open_said = 0;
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
    static char last[DOS_WAY_DETAIL_MAX];
    if (strcmp(last, key) != 0) {
        fprintf(stderr, "%s: %s\n", dos_path, what);
        dos_open_said = 1;
    }
    snprintf(last, sizeof last, "%s", key);
}

// why: DOS_OPEN_REFUSED for what the file is, DOS_OPEN_TOO_LARGE for what it holds.
static FILE* dos_refuse(const char* dos_path, int why, const char* reason, int fd)
{
    if (fd >= 0)
        close(fd);
    dos_open_set(why, reason);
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

// A file there that would not open: left to the caller to name, with the system's reason.
static void dos_unopened(int err)
{
    static char words[96];
    if (err == EACCES || err == EPERM)
        snprintf(words, sizeof words, "unreadable, no read permission");
    else if (err == EIO)
        snprintf(words, sizeof words, "unreadable, a disk error");
    else
        snprintf(words, sizeof words, "unreadable, %s", strerror(err));
    dos_open_set(DOS_OPEN_UNREADABLE, words);
}

// Opens a data file for reading without ever waiting: a named pipe, a socket, a device or a
// folder in its place is refused and named. The descriptor stays non-blocking, so a read that
// would wait fails instead. -1 with the reason set (nothing found for a null name).
static int dos_open_data(const char* dos_path, char* host, size_t host_size, struct stat* st)
{
    dos_open_begin();
    if (!dos_path)
        return -1;
    if (!dos_resolve(dos_path, host, (int)host_size)) {
        // A missing folder is as silent as a missing file; one that cannot be entered or a way
        // of links that never ends hides a file that may be there, so it is named, once for
        // the folder rather than for every file looked for in it.
        int way = dos_way_reason();
        if (way == DOS_WAY_FOLDER_UNREADABLE || way == DOS_WAY_TOO_MANY_LINKS) {
            static char what[DOS_WAY_DETAIL_MAX + 16];
            snprintf(what, sizeof what, "not read, %s", dos_way_detail());
            dos_name_once(dos_path, dos_way_detail(), what);
            if (way == DOS_WAY_TOO_MANY_LINKS)
                dos_open_set(DOS_OPEN_TOO_MANY_LINKS, "not read, its way is a loop of links");
            else
                dos_open_set(DOS_OPEN_FOLDER_UNREADABLE, "not read, its folder cannot be entered or read");
        } else if (way == DOS_WAY_NAME_REFUSED && *dos_way_detail()) {
            // As silent as a missing file, but a caller that says why says this.
            dos_open_set(DOS_OPEN_NOT_FOUND, "its path is longer than the system takes");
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
            dos_refuse(dos_path, DOS_OPEN_REFUSED, dos_kind_of(what.st_mode, what.st_rdev, -1), -1);
            return -1;
        }
        if (err != ENOENT)
            dos_unopened(err);
        return -1;
    }
    if (fstat(fd, st) != 0) {
        int err = errno;
        close(fd);
        dos_unopened(err);
        return -1;
    }
    if (!S_ISREG(st->st_mode)) {
        dos_refuse(dos_path, DOS_OPEN_REFUSED, dos_kind_of(st->st_mode, st->st_rdev, fd), fd);
        return -1;
    }
    return fd;
}

// A file read into memory: its bytes.
struct dos_memfile {
    uint8_t* data;
    long long size;
    long long pos;
};

static ssize_t dos_mem_read(void* cookie, char* out, size_t n)
{
    dos_memfile* m = (dos_memfile*)cookie;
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

enum {
    DOS_READ_FAILED = -4,
    DOS_READ_REFUSES_LENGTH = -3,
    DOS_READ_WOULD_WAIT = -2,
    DOS_READ_NO_MEMORY = -1,
    DOS_READ_DONE = 1
};

// Each read asks for no more than is still wanted, and for at most this much at a time.
constexpr long long DOS_READ_BLOCK = 64 * 1024;

// Reads up to want bytes of an open data file into memory, whatever size the file reports (a
// file may say 0 and never end), never asking for more. The buffer starts at the reported size
// and grows only as bytes arrive. A read error fails the whole read, with the system's error
// in *err: what arrived before it is no shorter file. fault, when set, is the error every read
// gives, as on a failing disk.
static int dos_read_up_to(int fd, long long reported, long long want, int fault, dos_memfile* m, int* err)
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
            *err = errno;
            return DOS_READ_FAILED;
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
    dos_open_set(DOS_OPEN_NO_MEMORY, "unreadable, out of memory");
    dos_name_once(dos_path, dos_path, "not read, out of memory");
    return nullptr;
}

// A read that failed: the file is named with the system's reason. The reason starts with
// "unreadable", as for a file that would not open, which callers keep rather than save over.
static FILE* dos_read_failed(const char* dos_path, int err)
{
    static char reason[96];
    snprintf(reason, sizeof reason, "unreadable, %s", strerror(err));
    dos_open_set(DOS_OPEN_UNREADABLE, reason);
    char what[112];
    snprintf(what, sizeof what, "not read, %s", strerror(err));
    dos_name_once(dos_path, dos_path, what);
    return nullptr;
}

// The shared open of dos_fopen_limited and dos_fopen_start: with refuse_more, at most
// max_size + 1 bytes are read and a file that holds more than max_size is refused as too
// large; without, at most max_size bytes are read and the rest of the file is left unread.
static FILE* dos_fopen_read(const char* dos_path, long long max_size, int refuse_more, long* size)
{
    char host[PATH_MAX];
    struct stat st;
    dos_open_begin();
    if (!dos_path || max_size < 0 || max_size >= LONG_MAX)
        return nullptr;
    int fd = dos_open_data(dos_path, host, sizeof host, &st);
    if (fd < 0)
        return nullptr;
    static char reason[112];
    if (refuse_more && (long long)st.st_size > max_size) {
        snprintf(reason, sizeof reason, "%lld bytes, larger than any valid file of its kind (%lld)",
                 (long long)st.st_size, max_size);
        return dos_refuse(dos_path, DOS_OPEN_TOO_LARGE, reason, fd);
    }
    int fault = dos_fault_errno && strcmp(host, dos_fault_path) == 0 ? dos_fault_errno : 0;
    dos_memfile* m = (dos_memfile*)calloc(1, sizeof *m);
    if (!m)
        return dos_out_of_memory(dos_path, fd);
    int err = 0;
    int got = dos_read_up_to(fd, (long long)st.st_size, refuse_more ? max_size + 1 : max_size, fault, m, &err);
    close(fd);
    if (got != DOS_READ_DONE) {
        dos_mem_close(m);
        if (got == DOS_READ_FAILED)
            return dos_read_failed(dos_path, err);
        if (got == DOS_READ_WOULD_WAIT)
            return dos_refuse(dos_path, DOS_OPEN_REFUSED, "a file that makes its reader wait, not a plain file",
                              -1);
        if (got == DOS_READ_REFUSES_LENGTH)
            return dos_refuse(dos_path, DOS_OPEN_REFUSED,
                              "a system file that refuses plain reads, not a plain file", -1);
        return dos_out_of_memory(dos_path, -1);
    }
    if (refuse_more && m->size > max_size) {
        dos_mem_close(m);
        snprintf(reason, sizeof reason, "more than %lld bytes, larger than any valid file of its kind",
                 max_size);
        return dos_refuse(dos_path, DOS_OPEN_TOO_LARGE, reason, -1);
    }
    cookie_io_functions_t io = {dos_mem_read, nullptr, dos_mem_seek, dos_mem_close};
    FILE* f = fopencookie(m, "rb", io);
    if (!f) {
        dos_mem_close(m);
        return dos_out_of_memory(dos_path, -1);
    }
    dos_open_set(DOS_OPEN_DONE, "");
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
    int fd = dos_open_data(dos_path, host, sizeof host, &st);
    if (fd < 0)
        return 0;
    close(fd);
    dos_open_set(DOS_OPEN_DONE, "");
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
    int fd = dos_open_data(dos_path, host, sizeof host, &st);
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
    dos_open_set(DOS_OPEN_DONE, "");
    return f;
}
