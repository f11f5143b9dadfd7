// dosfind.h -- find-first/next over one folder, as DOS lists it.
#pragma once
#include "platform/dos/dospath.h"

// find-first/next over one folder, entries in sorted order; the pattern's last component may
// hold DOS wildcards (* and ?).
struct dos_find {
    char name[DOS_PATH_MAX]; // the entry's name as stored
    long size;
    int is_directory;        // links are listed as what they lead to; ones that lead nowhere,
                             // round in a loop or to a path too long to follow not at all
    // private scan state
    void* scan;
    int index;
};
int dos_findfirst(const char* dos_pattern, dos_find* find); // 1 when an entry was found
int dos_findnext(dos_find* find);
void dos_findclose(dos_find* find);
// Why the last dos_findfirst could not list its folder whole: "no read permission", the
// system's words for a disk error, "its entries cannot be looked at, no permission to enter
// it" for a folder that can be listed but not entered, an entry that cannot be looked at with
// the system's reason, or where its way stops (a folder on it that cannot be entered or read,
// or listed to look for the next one in another spelling, a loop of links). Such a listing
// gives nothing, never part of the folder. "" when the folder was listed, whether or not
// anything matched, and when it is not there.
const char* dos_find_error();
