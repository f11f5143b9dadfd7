// dosread.h -- data files opened for reading without ever waiting, and read no further than
// their kind may hold.
#pragma once
#include <cstdio>

// Data files are opened for reading only and never make the program wait: a named pipe, a
// socket, a terminal, a device or a folder in the file's place is refused and named on
// standard error, and so is a folder on the way that cannot be entered or read (once for all
// the files looked for in it); a missing file or folder is silent. Null for refusals and
// failures, with dos_open_error() telling why.
//
// A kind of file whose largest valid file is max_size bytes: read whole into memory, at most
// max_size + 1 bytes whatever size the file reports (a file may say 0 and never end), no read
// asking for more than is still wanted, and refused (named, with the reason) when it holds
// more, when a read would wait, when it refuses plain reads (a system file), when a read fails
// (with the system's reason) or when its memory cannot be had. The stream reads and seeks over
// those bytes; *size, when given, gets how many there are.
FILE* dos_fopen_limited(const char* dos_path, long long max_size, long* size);
// The same for a kind of which only the first `bytes` are read: a longer file is used, its
// rest never read.
FILE* dos_fopen_start(const char* dos_path, long long bytes, long* size);
// A kind read only as far as its own counts and offsets reach: the stream reads the file
// itself, and a read that would wait fails, the file named on standard error.
FILE* dos_fopen_seekable(const char* dos_path);
// 1 when the file opens as a data file (refusals named as by the opens above), nothing read.
int dos_can_open(const char* dos_path);
// Why the last open gave null, short and lower case ("not found", "a named pipe, not a
// file", "unreadable, no read permission", ...); "" after one that opened.
const char* dos_open_error();
// The same reason as a value, for callers that act on it.
enum dos_open_why {
    DOS_OPEN_DONE,              // it opened
    DOS_OPEN_NOT_FOUND,         // nothing at the name, a folder on its way is not there, a link
                                // that leads nowhere, a name outside the tree, or a path longer
                                // than the system takes (its words say so): silent
    DOS_OPEN_REFUSED,           // no plain file: a folder, a named pipe, a socket, a device, a
                                // file whose reads would wait or that refuses plain reads
    DOS_OPEN_TOO_LARGE,         // more than any valid file of its kind holds
    DOS_OPEN_UNREADABLE,        // a file there that does not open or whose read fails: no read
                                // permission, a disk error (the words give the system's reason)
    DOS_OPEN_NO_MEMORY,         // its bytes could not be had memory for
    DOS_OPEN_FOLDER_UNREADABLE, // a folder on its way cannot be entered or read: the file may
                                // be there
    DOS_OPEN_TOO_MANY_LINKS,    // its way is a loop of links or a longer chain than the system
                                // follows
};
int dos_open_reason();
// 1 when the last open that failed named its file on standard error itself; 0 when it left
// that to its caller (nothing there, a file that would not open), or had named the same file
// or folder just before and said nothing again.
int dos_open_named();
// Tests: every read of the named file through these opens fails with err, as on a failing
// disk, until called again with err 0.
void dos_set_read_fault(const char* dos_path, int err);
