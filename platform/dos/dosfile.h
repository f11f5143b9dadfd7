// dosfile.h -- DOS-style file names on the host file system: '\' and '/' both separate, each
// component matched exactly or else case-insensitively (first in sorted order), new files
// named as written, directories never opened as files, links followed wherever they lead.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstddef>

constexpr int DOS_PATH_MAX = 260;
constexpr int DOS_HOST_PATH_MAX = 4096;  // room for any host path dos_resolve gives

// The tree the program may name. Names are relative to the current directory; drive letters,
// absolute names and ".." above the tree are refused, as on a folder mounted as a DOS drive
// (".." takes the name back one component, not back along a link the name came through;
// the current folder itself stands at its real place, so after changing into a linked folder
// ".." is the real parent of the folder the link leads to). A link on the way is the
// player's own layout and is followed wherever it leads. Until it is
// set, the tree is the parent of the directory the program started in, so start-up can look
// for a game folder one level up (and change to ".."); dos_set_tree_above_here then makes it
// the parent of the folder the game settled in, so that folder's "..\ASSTS" names resolve
// and nothing higher is reached. dos_set_tree makes a host directory the tree instead
// (tests). Both 1 on success.
int dos_set_tree(const char* host_dir);
int dos_set_tree_above_here();

// Resolves a DOS-style path to a host path, every link on the way followed; returns 1, or 0
// when it cannot be mapped (a name out of the tree, a missing folder, a dangling link).
int dos_resolve(const char* dos_path, char* host_path, int host_size);
// 1 when the name resolves and it, or a folder on its way, really lies in the host folder
// host_dir (a path dos_resolve gave): a link into that folder, or a linked folder inside it
// wherever it leads, counts as that folder.
int dos_passes_through(const char* dos_path, const char* host_dir);
// Data files are opened for reading only and never make the program wait: a named pipe, a
// socket, a terminal, a device or a folder in the file's place is refused and named on
// standard error, and so is a folder on the way that cannot be entered or read (once for all
// the files looked for in it); a missing file or folder is silent. Null for refusals and
// failures, with dos_open_error() telling why.
//
// A kind of file whose largest valid file is max_size bytes: read whole into memory, at most
// max_size + 1 bytes whatever size the file reports (a file may say 0 and never end), no read
// asking for more than is still wanted, and refused (named, with the reason) when it holds
// more, when a read would wait, when it refuses plain reads (a system file) or when its
// memory cannot be had. The stream reads and seeks over those bytes; *size, when given, gets
// how many there are.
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
// file", ...); "" after one that opened.
const char* dos_open_error();
// Tests: every read of the named file through these opens fails with err, as on a failing
// disk, until called again with err 0.
void dos_set_read_fault(const char* dos_path, int err);
int dos_exists(const char* dos_path);                    // a regular file
long long dos_file_time(const char* dos_path);           // modification time in seconds, -1 when absent
// Removes a regular file's name from its folder; a link to one is removed itself, never the
// file it points at. 1 when removed.
int dos_remove(const char* dos_path);
// Changes to a folder inside the tree (not to one a link leads out of it). 1 on success.
int dos_chdir(const char* dos_path);
int dos_is_directory(const char* dos_path);
// What a name really leads to, as the system knows it: the same device and inode is the same
// folder or file whatever way of links reached it, so a walk that follows links can enter
// each real folder once. 1 when the name leads to something.
struct dos_file_id {
    uint64_t device;
    uint64_t inode;
};
int dos_identity(const char* dos_path, dos_file_id* id);
// 1 when anything at all stands at the name: a file of any kind, a folder, a link, even one
// that leads nowhere or round in a loop (the folders on the way are followed, the entry
// itself is not). Found by name even in a folder that cannot be listed.
int dos_name_taken(const char* dos_path);
// 1 when the entry at the name is itself a link, wherever it leads or if nowhere: a name no
// save writes through.
int dos_is_link(const char* dos_path);
// Creates one folder (its parent must exist); 1 when it exists afterwards as a folder.
int dos_mkdir(const char* dos_path);

// Whole-file save, the one every save of the program goes through: written to a temporary
// file created exclusively under a fresh name in the same folder (the folder the name leads
// to, through links; never through a link at the name itself, never over an existing file),
// every write checked, flushed, then renamed over the old file, whose owner, group and
// permissions it keeps (with the owner's read added), the owner and group as far as the
// system lets this user give them (a player's own save keeps the group only where he belongs
// to it; what could not be kept is said on standard error after the save). An existing file
// without its owner's write bit, or that this user may not write, is never replaced
// ("READ-ONLY FILE"); a link at the name is refused ("BAD FILE NAME"), and so is a save into a
// folder that is not there or is a file ("FOLDER MISSING"), one on the way that cannot be
// entered or read ("FOLDER UNREADABLE") or a way of links in a loop or too long ("TOO MANY
// LINKS"). A temporary file an interrupted save of the same name left is removed; nothing
// else is.
// Returns 1, or 0 with the old file untouched and dos_save_error() telling why; a failure is
// named on standard error with the file and the reason, and for a way that cannot be
// followed, the folder where it stops.
int dos_save_file(const char* dos_path, const void* data, size_t size);
// Why the last dos_save_file failed, short and upper case ("READ-ONLY FOLDER", "DISK FULL",
// "BAD FILE NAME", ...); "" after a save that worked.
const char* dos_save_error();
// While locked, dos_save_file and dos_remove change nothing and return 0 (a showcase run that
// must leave every save as it found it).
void dos_set_saves_locked(int locked);

// find-first/next over one folder, entries in sorted order; the pattern's last component may
// hold DOS wildcards (* and ?).
struct dos_find {
    char name[DOS_PATH_MAX]; // the entry's name as stored
    long size;
    int is_directory;        // links are listed as what they lead to; dangling ones not at all
    // private scan state
    void* scan;
    int index;
};
int dos_findfirst(const char* dos_pattern, dos_find* find); // 1 when an entry was found
int dos_findnext(dos_find* find);
void dos_findclose(dos_find* find);
