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
// seen as a link. 1, or 0 with dos_way_reason() telling why when the way failed.
int dos_resolve_entry(const char* dos_path, char* folder, size_t folder_size, char* name,
                      size_t name_size);
// Why the last way failed at a step, in a save's words ("FOLDER MISSING", "FOLDER
// UNREADABLE", "TOO MANY LINKS"), null when the name itself was refused; the detail names the
// host folder where the way stopped and what is wrong with it.
const char* dos_way_reason();
const char* dos_way_detail();
// Records err, met at the host path where, as the reason the way failed.
void dos_way_failed(int err, const char* where);
