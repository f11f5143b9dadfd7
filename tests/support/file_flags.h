// file_flags.h -- the append-only and immutable marks of a file or folder (as chattr +a and +i
// set them), laid by a test and taken off again when it ends, for tests of what a save passes by.
#pragma once
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

// Sets (on) or clears the marks `flags` (FS_APPEND_FL, FS_IMMUTABLE_FL) of path. 1, or 0 with
// errno telling why (a file system without such marks, a user who may not set them).
inline int test_file_flags(const std::string& path, int flags, int on)
{
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int now = 0;
    int ok = ioctl(fd, FS_IOC_GETFLAGS, &now) == 0;
    if (ok) {
        now = on ? (now | flags) : (now & ~flags);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &now) == 0;
    }
    int err = errno;
    if (close(fd) != 0 && ok)
        return 0;
    errno = err;
    return ok;
}

// A mark laid on path for the life of this record: set() says whether it took, and why not; the
// mark is taken off at the end, and a failure to take it off fails the test.
struct test_file_mark {
    std::string path;
    int flags = 0;
    int laid = 0;

    test_file_mark() = default;
    test_file_mark(const test_file_mark&) = delete;
    test_file_mark& operator=(const test_file_mark&) = delete;
    std::string set(const std::string& at, int marks)
    {
        path = at;
        flags = marks;
        laid = test_file_flags(path, flags, 1);
        return laid ? "" : path + ": the mark was refused (" + strerror(errno) + ")";
    }
    ~test_file_mark()
    {
        if (laid) {
            EXPECT_TRUE(test_file_flags(path, flags, 0)) << path << ": " << strerror(errno);
        }
    }
};
