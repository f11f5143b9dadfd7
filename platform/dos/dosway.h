// dosway.h -- what the file layer's parts share of the way a name takes through the tree:
// host names joined, the folder and entry a name means, and why the last way failed.
#pragma once
#include <cstddef>

constexpr int DOS_WAY_DETAIL_MAX = 4096 + 80;

int dos_is_separator(char c);
// dir and name joined with '/'; 0 when it does not fit.
int dos_join(char* out, size_t size, const char* dir, const char* name);
// The folder a save or a delete works in (resolved like any name) and the entry's name in
// it, matched there without following it, so that a link at the name, dangling or not, is
// seen as a link. 1, or 0 with dos_way_reason() telling why when the way failed: a folder
// whose entries cannot be looked at fails the way, as the name might be anything there, and so
// does one whose own name could not be looked for in its parent in another spelling.
int dos_resolve_entry(const char* dos_path, char* folder, size_t folder_size, char* name,
                      size_t name_size);

// Why the last way failed. Each part of the layer words it for where it is shown. A way that
// took its last name as written in a folder that could not be listed (the name may stand there
// in another spelling) succeeds, and leaves DOS_WAY_FOLDER_UNREADABLE naming that folder for
// what needs the name to be there.
enum dos_way_why {
    DOS_WAY_NAME_REFUSED,      // no step failed: the name itself cannot be mapped, or the path
                               // it makes is longer than the system takes
    DOS_WAY_FOLDER_MISSING,    // a folder on the way is not there, or is a file
    DOS_WAY_FOLDER_UNREADABLE, // one cannot be entered or read: what lies past it is unknown
    DOS_WAY_TOO_MANY_LINKS,    // a loop of links, or a longer chain than the system follows
};
int dos_way_reason();
// The host folder where the way stopped and what is wrong with it; for a name refused, what is
// too long when it is for its length, else "".
const char* dos_way_detail();
// Records err, met at the host path where, as the reason the way failed.
void dos_way_failed(int err, const char* where);
