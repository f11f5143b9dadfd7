// dosfile.h -- DOS-style file names on the host file system: '\' and '/' both separate, each
// component matched exactly or else case-insensitively (first in sorted order), new files
// named as written, directories never opened as files, links not followed out of the tree.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstddef>

constexpr int DOS_PATH_MAX = 260;

// The tree the program may reach: by default the parent of the directory it started in, so
// the start directory and a game folder found one level up (the program may change to "..")
// are both inside. Names are relative to the current directory; drive letters, absolute
// names, ".." above the tree and links leading out of it are refused. dos_set_tree makes a
// host directory the tree instead (tests); 1 on success.
int dos_set_tree(const char* host_dir);

// Resolves a DOS-style path to a host path; returns 1, or 0 when it cannot be mapped safely.
int dos_resolve(const char* dos_path, char* host_path, int host_size);
FILE* dos_fopen(const char* dos_path, const char* mode); // null for directories and failures
int dos_exists(const char* dos_path);                    // a regular file
long dos_file_size(const char* dos_path);                // -1 when absent
long long dos_file_time(const char* dos_path);           // modification time in seconds, -1 when absent
int dos_remove(const char* dos_path);
int dos_chdir(const char* dos_path);
int dos_is_directory(const char* dos_path);
// Creates one folder (its parent must exist); 1 when it exists afterwards as a folder.
int dos_mkdir(const char* dos_path);

// Whole-file save: written to a temporary file in the same folder, every write checked,
// flushed, then renamed over the old file. Returns 1, or 0 with the old file untouched.
int dos_save_file(const char* dos_path, const void* data, size_t size);

// find-first/next over one folder, entries in sorted order; the pattern's last component may
// hold DOS wildcards (* and ?).
struct dos_find {
    char name[DOS_PATH_MAX]; // the entry's name as stored
    long size;
    int is_directory;
    int is_link;             // the entry is a symbolic link (inside the tree)
    // private scan state
    void* scan;
    int index;
};
int dos_findfirst(const char* dos_pattern, dos_find* find); // 1 when an entry was found
int dos_findnext(dos_find* find);
void dos_findclose(dos_find* find);
