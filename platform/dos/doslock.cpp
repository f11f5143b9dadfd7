// doslock.cpp -- copies of the game take turns at a folder: an advisory lock (flock) on the
// folder's own descriptor, so that no file of its own appears in the player's folder, held by
// a process once however many of its saves and looks inside one another take it.
#include "platform/dos/doslock.h"
#include "platform/dos/dossave.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

// A flock lock belongs to one opening of the folder: another opening of the same folder by
// this process would wait for this process itself. So each folder this process holds is kept
// here once, known by its device and inode, with how many takers hold it now.
struct dos_folder_hold {
    int takers;      // 0: a free entry
    int known;       // 0: a folder that could not be opened, which no lock holds
    dev_t device;
    ino_t inode;
    int fd;          // the opening that holds the lock; -1 where the file system refused it
};
// Takers nest one folder inside another at most: a few entries are plenty.
static const int DOS_FOLDER_HOLDS = 8;
static dos_folder_hold dos_holds[DOS_FOLDER_HOLDS];

static long long dos_ms_since(const struct timespec* start)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)(now.tv_sec - start->tv_sec) * 1000 + (now.tv_nsec - start->tv_nsec) / 1000000;
}

enum { DOS_LOCK_BUSY, DOS_LOCK_HELD, DOS_LOCK_REFUSED };

// Asks for the lock on fd until it is had or the bound passes, in short steps, so that a copy
// of the game that finishes is followed at once and none ever waits forever.
static int dos_lock_waiting(int fd)
{
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            return DOS_LOCK_HELD;
        if (errno == EINTR)
            continue;
        // A file system without such locks (ENOLCK, EOPNOTSUPP, EINVAL, and EBADF where they
        // are made from locks on a file's bytes, which a folder opened to read cannot take).
        if (errno != EWOULDBLOCK)
            return DOS_LOCK_REFUSED;
        if (dos_ms_since(&start) >= DOS_FOLDER_WAIT_MS)
            return DOS_LOCK_BUSY;
        const struct timespec step = {0, 1000000};
        nanosleep(&step, nullptr);
    }
}

int dos_folder_take(int dir)
{
    struct stat st = {};
    if (dir >= 0 && fstat(dir, &st) != 0)
        return -1;
    int free_entry = -1;
    for (int i = 0; i < DOS_FOLDER_HOLDS; i++) {
        dos_folder_hold* h = &dos_holds[i];
        if (h->takers > 0 && h->known && dir >= 0 && h->device == st.st_dev && h->inode == st.st_ino) {
            h->takers++;
            return i;
        }
        if (h->takers == 0 && free_entry < 0)
            free_entry = i;
    }
    if (free_entry < 0) {
        errno = ENOLCK;
        return -1;
    }
    int fd = -1;
    if (dir >= 0) {
        // A descriptor of the table's own for the opening the lock is held on: the taker may
        // close its own first.
        fd = fcntl(dir, F_DUPFD_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        int got = dos_lock_waiting(fd);
        if (got != DOS_LOCK_HELD) {
            close(fd);
            fd = -1;
        }
        if (got == DOS_LOCK_BUSY) {
            errno = EWOULDBLOCK;
            return -1;
        }
    }
    dos_holds[free_entry] = {1, dir >= 0, st.st_dev, st.st_ino, fd};
    return free_entry;
}

void dos_folder_give(int lock)
{
    if (lock < 0 || lock >= DOS_FOLDER_HOLDS || dos_holds[lock].takers <= 0)
        return;
    dos_folder_hold* h = &dos_holds[lock];
    if (--h->takers > 0)
        return;
    // Let go at once: the folder's other descriptors of the same opening may still be open.
    if (h->fd >= 0) {
        flock(h->fd, LOCK_UN);
        close(h->fd);
    }
    *h = {};
}
