// savefile.h -- what the two career save formats share: the FNV-1a checksum, one field codec
// that writes a record into a little-endian byte image or reads it back (the same walk both
// ways, so the two directions cannot drift apart), and reading a slot file whole.
#pragma once
#include <cstddef>
#include <cstdint>

struct zv_player;
struct zv_news_entry;
struct zv_world;

// 32-bit FNV-1a; an empty block gives the offset basis.
uint32_t zv_save_fnv1a(const uint8_t* bytes, size_t size);

struct zv_save_io {
    uint8_t* bytes;
    size_t size;
    size_t at;
    int writing; // 1 fields go into the image, 0 they come out of it
    int ok;      // 0 once a field would run past the image; nothing is copied from then on
};

void zv_save_io_begin(zv_save_io* io, uint8_t* bytes, size_t size, int writing);
void zv_save_u8(zv_save_io* io, uint8_t* v);
void zv_save_i8(zv_save_io* io, int8_t* v);
void zv_save_u16(zv_save_io* io, uint16_t* v);
void zv_save_u32(zv_save_io* io, uint32_t* v);
void zv_save_i32(zv_save_io* io, int32_t* v);
void zv_save_f32(zv_save_io* io, float* v);
void zv_save_bytes(zv_save_io* io, void* v, size_t n); // texts and byte arrays as they stand
void zv_save_player(zv_save_io* io, zv_player* p);     // the 42-byte squad record
void zv_save_news(zv_save_io* io, zv_news_entry* e);   // the 58-byte news entry

// 1 when the text ends inside its field.
int zv_save_text_ok(const char* text, size_t field);

// Reads a file that must be exactly `size` bytes long into `out`; 1, or 0 when it is missing,
// shorter or longer, its reason kept for zv_save_report_load.
int zv_save_read_exact(const char* dos_path, uint8_t* out, size_t size);

// A load's checks give their reason here: zv_save_refuse keeps it and returns 0.
int zv_save_refuse(const char* reason);
// Names the last refused load and its reason on standard error and in the log; a missing file
// ("not found") is silent, as an empty slot is no fault.
void zv_save_report_load(const char* dos_path);
// Saves a career's file image through the save path and frees it; `made`: the image was filled
// (it is null when memory ran out). 1 when saved, else the file and why are named on standard
// error and in the log.
int zv_save_write_image(const char* dos_path, uint8_t* image, size_t size, int made);

// Reads the first `size` bytes of a file; 1 when that many were there.
int zv_save_read_prefix(const char* dos_path, uint8_t* out, size_t size);

// Slot numbers outside 0..3 stand for slot 0.
int zv_save_clamp_slot(int slot);

// How a slot lists: nothing at its name, a file that would load, or a file that would not
// (damaged, cut short, of another world) and must not pass for a free slot.
enum { ZV_SLOT_EMPTY = 0, ZV_SLOT_SAVED = 1, ZV_SLOT_DAMAGED = 2 };

// The whole check a career load makes of a file image, changing nothing; 1 when it would load.
typedef int (*zv_save_check_fn)(const uint8_t* bytes, size_t size, const zv_world* w);

// Lists a slot file: ZV_SLOT_EMPTY when nothing stands at its name; ZV_SLOT_SAVED when it is
// exactly `size` bytes long and `check` accepts it, its first `head_size` bytes then copied to
// `head`; else ZV_SLOT_DAMAGED. A slot damaged because it cannot be read (a name that cannot
// be looked at, a file that does not open or read, a link that leads nowhere, what is no file
// at all) is named on standard error and in the log with the reason, each time it is listed.
int zv_save_list_slot(const char* dos_path, size_t size, const zv_world* w,
                      zv_save_check_fn check, uint8_t* head, size_t head_size);
