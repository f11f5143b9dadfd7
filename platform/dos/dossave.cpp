// dossave.cpp -- whole-file saves through a temporary file in the same folder: created
// exclusively, every write checked, flushed and put at the name only while the name holds what
// the save judged there, keeping the old file's owner, group and permissions; and deletes that
// remove a name, never what a link points at.
#include "platform/dos/dossave.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/dos/doslock.h"
#include "platform/dos/dospath.h"
#include "platform/dos/dosway.h"

static int dos_saves_locked;

void dos_set_saves_locked(int locked) { dos_saves_locked = locked != 0; }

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

// A fresh name beside base: base, kind (".tmp", ".kept") and a random tag. 0 when too long.
static int dos_tagged_name(const char* base, const char* kind, char* name, size_t size)
{
    static unsigned counter;
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    uint32_t x = (uint32_t)ts.tv_nsec ^ ((uint32_t)getpid() << 16) ^ (++counter * 2654435761u);
    char tag[DOS_TEMP_TAG + 1];
    for (int i = 0; i < DOS_TEMP_TAG; i++) {
        tag[i] = dos_temp_digits[x % 36];
        x /= 36;
    }
    tag[DOS_TEMP_TAG] = 0;
    int n = snprintf(name, size, "%s%s%s", base, kind, tag);
    if (n <= 0 || (size_t)n >= size) {
        errno = ENAMETOOLONG;
        return 0;
    }
    return 1;
}

// The temporary file is made next to the target under a fresh random name, created
// exclusively: it can be neither a link planted in advance nor a file that already exists,
// and two saves never share one.
static int dos_make_temp(int dir, const char* base, char* name, size_t size)
{
    for (int attempt = 0; attempt < 64; attempt++) {
        if (!dos_tagged_name(base, ".tmp", name, size))
            return -1;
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

// The save's words for why its way failed.
static const char* dos_way_words(int why)
{
    switch (why) {
    case DOS_WAY_FOLDER_MISSING: return "FOLDER MISSING";
    case DOS_WAY_FOLDER_UNREADABLE: return "FOLDER UNREADABLE";
    case DOS_WAY_TOO_MANY_LINKS: return "TOO MANY LINKS";
    default: return "BAD FILE NAME";
    }
}

static int dos_answer(dos_save_answer* a, int verdict, const char* reason, const char* detail)
{
    a->verdict = verdict;
    a->reason = reason;
    a->of_folder = 0;
    snprintf(a->detail, sizeof a->detail, "%s", detail);
    return verdict;
}

// An error met looking at the name that tells nothing of what stands there (no descriptor
// left, a disk error): a save's words, with the system's.
static int dos_error_answer(dos_save_answer* a, int err)
{
    return dos_answer(a, DOS_SAVE_UNKNOWN, dos_reason_of(err), strerror(err));
}

// The answer for a way that failed: a folder that is not there holds nothing, one that cannot
// be looked in may hold anything, and a name that cannot be mapped is never written.
static int dos_way_answer(dos_save_answer* a)
{
    int why = dos_way_reason();
    int verdict = why == DOS_WAY_FOLDER_MISSING ? DOS_SAVE_NEW
                  : why == DOS_WAY_NAME_REFUSED ? DOS_SAVE_REFUSED
                                                : DOS_SAVE_UNKNOWN;
    return dos_answer(a, verdict, dos_way_words(why), dos_way_detail());
}

// Opens the folder a save to dos_path works in, its host path in folder and the entry's name
// there in base; the descriptor, or -1 with the answer telling why.
static int dos_open_save_folder(const char* dos_path, char* folder, size_t folder_size,
                                char* base, size_t base_size, dos_save_answer* a)
{
    if (!dos_resolve_entry(dos_path, folder, folder_size, base, base_size)) {
        dos_way_answer(a);
        return -1;
    }
    // Opened once, without following a link, so that every step after works inside it by name.
    int dir = open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) {
        int err = errno;
        // What is wrong with the folder is told as on the way to it; anything else (no
        // descriptor left, a disk error) in a save's own words.
        if (err != EACCES && err != EPERM && err != ENOTDIR && err != ENOENT) {
            dos_error_answer(a, err);
            return -1;
        }
        dos_way_failed(err, folder);
        dos_way_answer(a);
        return -1;
    }
    return dir;
}

// The mark that keeps the file or folder at name in dir ("" for dir itself) from being
// replaced, renamed or emptied whoever asks, or null. A system that cannot tell (no statx)
// marks nothing here: its rename then says what stops it.
static const char* dos_marked(int dir, const char* name)
{
    struct statx sx;
    if (statx(dir, name, AT_SYMLINK_NOFOLLOW | (*name ? 0 : AT_EMPTY_PATH), STATX_TYPE, &sx) != 0)
        return nullptr;
    uint64_t set = sx.stx_attributes & sx.stx_attributes_mask;
    return (set & STATX_ATTR_IMMUTABLE) ? "marked immutable"
           : (set & STATX_ATTR_APPEND)  ? "marked append-only"
                                        : nullptr;
}

// The refusal of a folder this user may not write: err the system's, or a mark's words.
static int dos_folder_refused(dos_save_answer* a, const char* folder, int err, const char* mark)
{
    char detail[DOS_SAVE_DETAIL_MAX];
    snprintf(detail, sizeof detail, "%s may not be written (%s)", folder, mark ? mark : strerror(err));
    dos_answer(a, DOS_SAVE_REFUSED, mark ? "READ-ONLY FOLDER" : dos_reason_of(err), detail);
    a->of_folder = 1;
    return a->verdict;
}

// What stands at base in the open folder dir (host path folder), st filled for what is there.
// A file without its owner's write bit was made read-only on purpose and is kept even from the
// superuser; one this user may not write, or marked append-only or immutable, is not replaced
// through the folder either. A rename replaces a file only in a folder this user may write
// that is not so marked, and in a shared (sticky) folder only his own file or in his own
// folder: what it would refuse is refused here, so that nothing that asks first chooses a name
// the save then fails on.
static int dos_judge_entry(int dir, const char* folder, const char* base, struct stat* st,
                           dos_save_answer* a)
{
    if (fstatat(dir, base, st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return dos_answer(a, DOS_SAVE_NEW, "", "");
        dos_way_failed(errno, folder);
        return dos_way_answer(a);
    }
    // A link at the save name is never written through nor replaced, wherever it leads.
    if (!S_ISREG(st->st_mode))
        return dos_answer(a, DOS_SAVE_REFUSED, S_ISLNK(st->st_mode) ? "BAD FILE NAME" : "NAME IS TAKEN",
                          "");
    if (!(st->st_mode & S_IWUSR))
        return dos_answer(a, DOS_SAVE_REFUSED, "READ-ONLY FILE", "");
    int file_err = faccessat(dir, base, W_OK, AT_EACCESS) == 0 ? 0 : errno;
    if (file_err && file_err != EACCES && file_err != EPERM && file_err != EROFS)
        return dos_error_answer(a, file_err);
    // In a folder this user may not write, the folder is what stops the save; its mark first,
    // which the system's access check would only call "not permitted".
    if (const char* mark = dos_marked(dir, ""))
        return dos_folder_refused(a, folder, 0, mark);
    if (faccessat(dir, ".", W_OK | X_OK, AT_EACCESS) != 0)
        return dos_folder_refused(a, folder, errno, nullptr);
    if (const char* mark = dos_marked(dir, base))
        return dos_answer(a, DOS_SAVE_REFUSED, "READ-ONLY FILE", mark);
    if (file_err)
        return dos_answer(a, DOS_SAVE_REFUSED,
                          file_err == EROFS ? dos_reason_of(file_err) : "READ-ONLY FILE", "");
    struct stat here;
    if (fstat(dir, &here) != 0)
        return dos_error_answer(a, errno);
    uid_t me = geteuid();
    if ((here.st_mode & S_ISVTX) && me != 0 && st->st_uid != me && here.st_uid != me)
        return dos_answer(a, DOS_SAVE_REFUSED, "READ-ONLY FILE",
                          "another user's file in a shared folder");
    return dos_answer(a, DOS_SAVE_REPLACES, "", "");
}

int dos_save_may_replace(const char* dos_path, dos_save_answer* answer)
{
    dos_save_answer scratch;
    dos_save_answer* a = answer ? answer : &scratch;
    char folder[PATH_MAX];
    char base[NAME_MAX + 1];
    struct stat st;
    int dir = dos_open_save_folder(dos_path, folder, sizeof folder, base, sizeof base, a);
    if (dir < 0)
        return a->verdict;
    dos_judge_entry(dir, folder, base, &st, a);
    close(dir);
    return a->verdict;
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

// Takes the lock of the folder open at dir (-1: one that could not be opened); -1 with the
// answer telling why it could not be had: another copy of the game held it past the bound, or
// the system's reason.
static int dos_take_folder(int dir, dos_save_answer* a)
{
    int lock = dos_folder_take(dir);
    if (lock < 0 && errno == EWOULDBLOCK)
        dos_answer(a, DOS_SAVE_UNKNOWN, "FOLDER BUSY", "another copy of the game is saving there");
    else if (lock < 0)
        dos_error_answer(a, errno);
    return lock;
}

int dos_lock_folder(const char* dos_path, dos_save_answer* busy)
{
    if (dos_saves_locked)
        return dos_folder_take(-1);
    char folder[PATH_MAX];
    char base[NAME_MAX + 1];
    dos_save_answer scratch;
    dos_save_answer* a = busy ? busy : &scratch;
    int dir = dos_open_save_folder(dos_path, folder, sizeof folder, base, sizeof base, a);
    int lock = dos_take_folder(dir, a);
    if (dir >= 0)
        close(dir);
    return lock;
}

void dos_unlock_folder(int lock) { dos_folder_give(lock); }

int dos_remove(const char* dos_path)
{
    char folder[PATH_MAX];
    char name[NAME_MAX + 1];
    if (dos_saves_locked || !dos_exists(dos_path) ||
        !dos_resolve_entry(dos_path, folder, sizeof folder, name, sizeof name))
        return 0;
    // The name goes from its folder, as remove() does: a link there is removed itself, never
    // the file it points at; and never while another copy of the game is saving there.
    int dir = open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return 0;
    int lock = dos_folder_take(dir);
    int removed = lock >= 0 && unlinkat(dir, name, 0) == 0;
    dos_folder_give(lock);
    close(dir);
    return removed;
}

static void (*dos_save_hook)(const char* dos_path);
static int (*dos_exchange_hook)(const char* dos_path);

void dos_set_save_hook(void (*hook)(const char* dos_path)) { dos_save_hook = hook; }
void dos_set_exchange_hook(int (*hook)(const char* dos_path)) { dos_exchange_hook = hook; }

// 1 when the file open at fd reads as exactly `size` bytes equal to `bytes`.
static int dos_reads_as(int fd, const void* bytes, size_t size)
{
    static uint8_t chunk[65536];
    const uint8_t* want = (const uint8_t*)bytes;
    size_t at = 0;
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return 0;
        if (n == 0)
            return at == size;
        if ((size_t)n > size - at || memcmp(chunk, want + at, (size_t)n) != 0)
            return 0;
        at += (size_t)n;
    }
}

// 1 when a file of `size` bytes is of the size judged: that size, or with no bytes judged, more.
static int dos_size_judged(off_t size, const dos_save_judged* judged)
{
    if (!judged->bytes)
        return (uint64_t)size > (uint64_t)judged->size;
    return (uint64_t)size == (uint64_t)judged->size;
}

// 1 when name in dir holds what the save judged at its name: a plain file with the owner,
// group and mode `looked` had (so that the new file was given the right ones, and one made
// read-only since is never taken), holding `judged`'s bytes, or with nothing judged, the very
// file the look found. Only a plain file is opened, never a device or a pipe.
static int dos_holds_judged(int dir, const char* name, const struct stat* looked,
                            const dos_save_judged* judged)
{
    struct stat st;
    if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != looked->st_uid || st.st_gid != looked->st_gid ||
        (st.st_mode & 07777) != (looked->st_mode & 07777))
        return 0;
    if (!judged)
        return st.st_dev == looked->st_dev && st.st_ino == looked->st_ino;
    if (!dos_size_judged(st.st_size, judged))
        return 0;
    if (!judged->bytes)
        return 1;
    int fd = openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct stat now;
    int same = fstat(fd, &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino &&
               dos_reads_as(fd, judged->bytes, judged->size);
    close(fd);
    return same;
}

// A save's new file on its way to its name: the folder open at dir (host path folder, for what
// is said), the name there, the temporary name, and the file written, known by device and
// inode, so that nothing else is ever taken for it.
struct dos_put {
    int dir;
    const char* folder;
    const char* dos_path;
    const char* base;
    char temp[NAME_MAX + 1];
    dev_t device;
    ino_t inode;
};

// 1 when name holds the save's own new file.
static int dos_holds_own(const dos_put* p, const char* name)
{
    struct stat st;
    return fstatat(p->dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == p->device &&
           st.st_ino == p->inode;
}

// 1 when nothing stands at name.
static int dos_nothing_at(int dir, const char* name)
{
    struct stat st;
    return fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

// Removes the temporary name, which still holds the new file, keeping errno; result passed on.
static int dos_drop_temp(const dos_put* p, int result)
{
    int err = errno;
    unlinkat(p->dir, p->temp, 0);
    errno = err;
    return result;
}

// Gives the file at `from` the name `to` only while nothing stands there: 1, DOS_SAVE_OTHER_FILE
// when something does, 0 with errno for a failure. `from` keeps its file on any other result.
static int dos_put_at_free(int dir, const char* from, const char* to)
{
    if (renameat2(dir, from, dir, to, RENAME_NOREPLACE) == 0)
        return 1;
    if (errno == EEXIST)
        return DOS_SAVE_OTHER_FILE;
    if (errno != EINVAL && errno != ENOSYS)
        return 0;
    // A file system that refuses the flag: a second name for the file, which also fails on a
    // name taken, then the first one removed (one left is a later save's stale file).
    if (linkat(dir, from, dir, to, 0) == 0) {
        if (unlinkat(dir, from, 0) != 0)
            fprintf(stderr, "%s: left beside the save (%s)\n", from, strerror(errno));
        return 1;
    }
    if (errno == EEXIST)
        return DOS_SAVE_OTHER_FILE;
    if (errno != EPERM && errno != EOPNOTSUPP)
        return 0;
    // Nor links: a last look, then the rename. What is made at the name between the two is
    // replaced.
    struct stat st;
    if (fstatat(dir, to, &st, AT_SYMLINK_NOFOLLOW) == 0)
        return DOS_SAVE_OTHER_FILE;
    return errno == ENOENT && renameat(dir, from, dir, to) == 0;
}

// Puts the temporary file at the name, where the save's look found nothing, only while nothing
// stands there: 1, or with the temporary file removed, DOS_SAVE_OTHER_FILE when something
// does, 0 with errno for a failure.
static int dos_put_new(const dos_put* p)
{
    int put = dos_put_at_free(p->dir, p->temp, p->base);
    return put == 1 ? 1 : dos_drop_temp(p, put);
}

// The temporary name holds another file than the save's own (what stood at the name): it is
// kept, at the name while that is free, else under a name of its own that no save removes
// (the name, ".kept" and a tag: neither a temporary's nor another save's), and standard error
// says why (`why`) and where it is. A temporary name emptied meanwhile holds nothing to keep.
static void dos_keep_aside(const dos_put* p, const char* why)
{
    if (dos_nothing_at(p->dir, p->temp))
        return;
    int put = dos_put_at_free(p->dir, p->temp, p->base);
    if (put == 1)
        return;
    char kept[NAME_MAX + 1];
    for (int attempt = 0; put == DOS_SAVE_OTHER_FILE && attempt < 64; attempt++)
        put = dos_tagged_name(p->base, ".kept", kept, sizeof kept)
                  ? dos_put_at_free(p->dir, p->temp, kept)
                  : 0;
    if (put == 1)
        fprintf(stderr, "%s: %s, it is kept as %s/%s\n", p->dos_path, why, p->folder, kept);
    else
        fprintf(stderr, "%s: %s, it is left as %s/%s (%s), which a later save of that name removes\n",
                p->dos_path, why, p->folder, p->temp, put ? "no free name" : strerror(errno));
}

// Puts the temporary file at the name in place of the file the save judged there (`looked`,
// and `judged`'s bytes when given), only while the name still holds it: the two names are
// exchanged, and the file that came out is looked at and put back when it is not the one
// judged. A name emptied since the look holds nothing, and is taken as dos_put_new takes it.
// 1, or with the temporary name no longer holding the new file, DOS_SAVE_OTHER_FILE when the
// name held anything else, 0 with errno for a failure.
static int dos_put_over(const dos_put* p, const struct stat* looked, const dos_save_judged* judged)
{
    if (renameat2(p->dir, p->temp, p->dir, p->base, RENAME_EXCHANGE) != 0) {
        if (errno == ENOENT)
            return dos_nothing_at(p->dir, p->base) ? dos_put_new(p)
                                                   : dos_drop_temp(p, DOS_SAVE_OTHER_FILE);
        if (errno != EINVAL && errno != ENOSYS)
            return dos_drop_temp(p, 0);
        // A file system that refuses the flag: a last look, then the rename. What is put at
        // the name between the two is replaced.
        if (dos_nothing_at(p->dir, p->base))
            return dos_put_new(p);
        if (!dos_holds_judged(p->dir, p->base, looked, judged))
            return dos_drop_temp(p, DOS_SAVE_OTHER_FILE);
        if (renameat(p->dir, p->temp, p->dir, p->base) != 0)
            return dos_drop_temp(p, 0);
        return 1;
    }
    int refused = dos_exchange_hook ? dos_exchange_hook(p->dos_path) : 0;
    if (dos_holds_judged(p->dir, p->temp, looked, judged)) {
        // One left is a later save's stale file.
        if (unlinkat(p->dir, p->temp, 0) != 0)
            fprintf(stderr, "%s: left beside the save (%s)\n", p->temp, strerror(errno));
        return 1;
    }
    // Not what the save judged: it goes back. The temporary name then holds what stood at the
    // name, which is the new file unless another program put one there meanwhile: only the
    // new file is removed.
    errno = refused;
    if (!refused && renameat2(p->dir, p->temp, p->dir, p->base, RENAME_EXCHANGE) == 0) {
        if (dos_holds_own(p, p->temp))
            return dos_drop_temp(p, DOS_SAVE_OTHER_FILE);
        dos_keep_aside(p, "another file was put there while it was saved");
        return DOS_SAVE_OTHER_FILE;
    }
    // The name emptied meanwhile: what came out goes back to it.
    if (errno == ENOENT) {
        dos_keep_aside(p, "what stood there could not be put back, the name was taken again");
        return DOS_SAVE_OTHER_FILE;
    }
    // No undo: the new file stands at the name, and the save has saved, unless another program
    // has put yet another file there. What came out is kept either way.
    int err = errno;
    char why[200];
    int saved = dos_holds_own(p, p->base);
    snprintf(why, sizeof why, "%swhat stood there could not be put back (%s)",
             saved ? "saved, but " : "", strerror(err));
    dos_keep_aside(p, why);
    return saved ? 1 : DOS_SAVE_OTHER_FILE;
}

// dos_save_file_as inside its folder, open at dir and held against other copies of the game.
static int dos_save_held(int dir, const char* folder, const char* base, const char* dos_path,
                         const void* data, size_t size, const dos_save_judged* judged)
{
    struct stat st;
    dos_save_answer answer;
    int verdict = dos_judge_entry(dir, folder, base, &st, &answer);
    // Only the folder's own refusal is a failure of this file's save; whatever else stands at
    // the name, when it is not what was judged, is someone else's to keep.
    if (judged && ((verdict == DOS_SAVE_REFUSED && !answer.of_folder) ||
                   (verdict == DOS_SAVE_NEW && judged->file) ||
                   (verdict == DOS_SAVE_REPLACES &&
                    (!judged->file || !dos_size_judged(st.st_size, judged)))))
        return DOS_SAVE_OTHER_FILE;
    if (verdict != DOS_SAVE_NEW && verdict != DOS_SAVE_REPLACES)
        return dos_save_failed(dos_path, answer.reason, answer.detail);
    int existing = verdict == DOS_SAVE_REPLACES;
    // A folder marked append-only takes a new file but never lets its temporary name go.
    const char* mark = existing ? nullptr : dos_marked(dir, "");
    if (mark) {
        dos_folder_refused(&answer, folder, 0, mark);
        return dos_save_failed(dos_path, answer.reason, answer.detail);
    }
    dos_remove_stale_temps(dir, base);
    dos_put p = {dir, folder, dos_path, base, {}, 0, 0};
    int fd = dos_make_temp(dir, base, p.temp, sizeof p.temp);
    if (fd < 0) {
        int err = errno;
        return dos_save_failed(dos_path, dos_reason_of(err), strerror(err));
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
    struct stat own;
    if (!err && fstat(fd, &own) != 0)
        err = errno;
    if (close(fd) != 0 && !err)
        err = errno;
    if (err) {
        unlinkat(dir, p.temp, 0);
        return dos_save_failed(dos_path, dos_reason_of(err), strerror(err));
    }
    p.device = own.st_dev;
    p.inode = own.st_ino;
    if (dos_save_hook)
        dos_save_hook(dos_path);
    errno = 0;
    int put = existing ? dos_put_over(&p, &st, judged) : dos_put_new(&p);
    if (put == DOS_SAVE_OTHER_FILE && judged)
        return DOS_SAVE_OTHER_FILE;
    if (put == DOS_SAVE_OTHER_FILE)
        return dos_save_failed(dos_path, "NAME IS TAKEN",
                               "something else was put there while it was written");
    if (put != 1) {
        err = errno ? errno : EIO;
        return dos_save_failed(dos_path, dos_reason_of(err), strerror(err));
    }
    // The rename itself reaches the disk with the folder.
    fsync(dir);
    if (owner_lost && !dos_saves_locked)
        fprintf(stderr, "%s: saved, but %s\n", dos_path, owner_lost);
    return 1;
}

int dos_save_file_as(const char* dos_path, const void* data, size_t size,
                     const dos_save_judged* judged)
{
    char folder[PATH_MAX];
    char base[NAME_MAX + 1];
    dos_save_reason = "";
    if (dos_saves_locked)
        return dos_save_failed(dos_path, "SAVES LOCKED");
    if (!data && size > 0)
        return dos_save_failed(dos_path, "NOTHING TO SAVE");
    dos_save_answer answer;
    int dir = dos_open_save_folder(dos_path, folder, sizeof folder, base, sizeof base, &answer);
    if (dir < 0)
        return dos_save_failed(dos_path, answer.reason, answer.detail);
    // From the look to the rename, no other copy of the game saves in the folder.
    int lock = dos_take_folder(dir, &answer);
    if (lock < 0) {
        close(dir);
        return dos_save_failed(dos_path, answer.reason, answer.detail);
    }
    int saved = dos_save_held(dir, folder, base, dos_path, data, size, judged);
    dos_folder_give(lock);
    close(dir);
    return saved;
}

int dos_save_file(const char* dos_path, const void* data, size_t size)
{
    return dos_save_file_as(dos_path, data, size, nullptr);
}
