// dospath.h -- DOS-style file names on the host file system: '\' and '/' both separate, each
// component matched exactly or else case-insensitively (first in sorted order), new files
// named as written, links followed wherever they lead, every name kept inside the program's
// tree; and what stands at a name.
#pragma once
#include <cstdint>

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
int dos_exists(const char* dos_path);                    // a regular file
long long dos_file_time(const char* dos_path);           // modification time in seconds, -1 when absent
// Changes to a folder inside the tree (not to one a link leads out of it). 1 on success.
int dos_chdir(const char* dos_path);
int dos_is_directory(const char* dos_path);
// 1 when a link stands at the name itself, wherever it leads or if nowhere.
int dos_is_link(const char* dos_path);
// What a name really leads to, as the system knows it: the same device and inode is the same
// folder or file whatever way of links reached it, so a walk that follows links can enter
// each real folder once. 1 when the name leads to something.
struct dos_file_id {
    uint64_t device;
    uint64_t inode;
};
int dos_identity(const char* dos_path, dos_file_id* id);
// Creates one folder (its parent must exist); 1 when it exists afterwards as a folder.
int dos_mkdir(const char* dos_path);
