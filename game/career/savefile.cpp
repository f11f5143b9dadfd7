// savefile.cpp -- the shared pieces of the career save files: checksum, the two-way field
// codec and whole-file reads through the DOS file layer.
#include "game/career/savefile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/console.h"
#include "game/career/calendar.h"
#include "game/world/world.h"
#include "platform/dos/dosfile.h"

uint32_t zv_save_fnv1a(const uint8_t* bytes, size_t size)
{
    uint32_t h = 0x811C9DC5u;
    for (size_t i = 0; i < size; i++)
        h = (h ^ bytes[i]) * 16777619u;
    return h;
}

void zv_save_io_begin(zv_save_io* io, uint8_t* bytes, size_t size, int writing)
{
    io->bytes = bytes;
    io->size = size;
    io->at = 0;
    io->writing = writing;
    io->ok = bytes != nullptr;
}

// Moves n bytes between the field and the image in the codec's direction.
static void save_move(zv_save_io* io, uint8_t* field, size_t n)
{
    if (!io->ok || n > io->size - io->at) {
        io->ok = 0;
        return;
    }
    if (io->writing)
        memcpy(io->bytes + io->at, field, n);
    else
        memcpy(field, io->bytes + io->at, n);
    io->at += n;
}

void zv_save_u8(zv_save_io* io, uint8_t* v) { save_move(io, v, 1); }

void zv_save_i8(zv_save_io* io, int8_t* v)
{
    uint8_t b = (uint8_t)*v;
    save_move(io, &b, 1);
    if (!io->writing && io->ok)
        *v = (int8_t)b;
}

void zv_save_u16(zv_save_io* io, uint16_t* v)
{
    uint8_t b[2] = {(uint8_t)*v, (uint8_t)(*v >> 8)};
    save_move(io, b, 2);
    if (!io->writing && io->ok)
        *v = (uint16_t)(b[0] | b[1] << 8);
}

void zv_save_u32(zv_save_io* io, uint32_t* v)
{
    uint8_t b[4] = {(uint8_t)*v, (uint8_t)(*v >> 8), (uint8_t)(*v >> 16), (uint8_t)(*v >> 24)};
    save_move(io, b, 4);
    if (!io->writing && io->ok)
        *v = (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
}

void zv_save_i32(zv_save_io* io, int32_t* v)
{
    uint32_t u = (uint32_t)*v;
    zv_save_u32(io, &u);
    if (!io->writing && io->ok)
        *v = (int32_t)u;
}

void zv_save_f32(zv_save_io* io, float* v)
{
    uint32_t u;
    memcpy(&u, v, 4);
    zv_save_u32(io, &u);
    if (!io->writing && io->ok)
        memcpy(v, &u, 4);
}

void zv_save_bytes(zv_save_io* io, void* v, size_t n) { save_move(io, (uint8_t*)v, n); }

void zv_save_player(zv_save_io* io, zv_player* p)
{
    zv_save_u8(io, &p->shirt);
    zv_save_u8(io, &p->position);
    zv_save_u8(io, &p->age);
    zv_save_u8(io, &p->skin_tone);
    zv_save_u8(io, &p->hair_colour);
    zv_save_bytes(io, p->skills, sizeof p->skills);
    zv_save_u8(io, &p->form);
    zv_save_u8(io, &p->injury);
    zv_save_u8(io, &p->fitness);
    zv_save_u8(io, &p->yellows);
    zv_save_u8(io, &p->suspension);
    zv_save_u8(io, &p->temperament);
    zv_save_u16(io, &p->value);
    zv_save_u16(io, &p->wage);
    zv_save_bytes(io, p->name, sizeof p->name);
}

void zv_save_news(zv_save_io* io, zv_news_entry* e)
{
    zv_save_u16(io, &e->year);
    zv_save_u8(io, &e->month);
    zv_save_u8(io, &e->day);
    zv_save_u8(io, &e->kind);
    zv_save_bytes(io, e->text, sizeof e->text);
}

int zv_save_text_ok(const char* text, size_t field) { return memchr(text, 0, field) != nullptr; }

int zv_save_read_prefix(const char* dos_path, uint8_t* out, size_t size)
{
    FILE* f = dos_fopen_start(dos_path, (long long)size, nullptr);
    if (!f)
        return 0;
    size_t got = fread(out, 1, size, f);
    fclose(f);
    return got == size;
}

static const char* save_reason = "";
static int save_open_why = DOS_OPEN_DONE;   // how the refused file's open went: a dos_open_why

int zv_save_refuse(const char* reason)
{
    save_reason = reason;
    save_open_why = DOS_OPEN_DONE;
    return 0;
}

// A file that did not open: its open's reason kept with the words.
static int save_unopened()
{
    zv_save_refuse(dos_open_error());
    save_open_why = dos_open_reason();
    return 0;
}

void zv_save_report_load(const char* dos_path)
{
    if (save_open_why != DOS_OPEN_NOT_FOUND)
        console_report("%s: not loaded, %s", dos_path, save_reason);
}

int zv_save_write_image(const char* dos_path, uint8_t* image, size_t size, int made)
{
    int saved = image && made && dos_save_file(dos_path, image, size);
    free(image);
    if (saved)
        return 1;
    if (image && made)   // the save path has named it on standard error
        console_print("%s: not saved, %s", dos_path, dos_save_error());
    else
        console_report("%s: not saved, %s", dos_path,
                       image ? "the career record is not valid" : "out of memory");
    return 0;
}

int zv_save_read_exact(const char* dos_path, uint8_t* out, size_t size)
{
    // One byte more than its size is read, whatever size the file reports.
    FILE* f = dos_fopen_start(dos_path, (long long)size + 1, nullptr);
    if (!f)
        return save_unopened();
    size_t got = fread(out, 1, size, f);
    int failed = ferror(f);
    // One byte more than expected means the file is not of this world.
    uint8_t extra;
    int longer = got == size && fread(&extra, 1, 1, f) == 1;
    fclose(f);
    if (failed)
        return zv_save_refuse("unreadable");
    if (got < size)
        return zv_save_refuse("too short for this world");
    if (longer)
        return zv_save_refuse("too long for this world");
    return 1;
}

int zv_save_clamp_slot(int slot) { return slot >= 0 && slot <= 3 ? slot : 0; }

int zv_save_list_slot(const char* dos_path, size_t size, const zv_world* w,
                      zv_save_check_fn check, uint8_t* head, size_t head_size)
{
    // Anything at the name (a file of any kind, a folder, a link) keeps the slot from passing
    // for free, and so does a name that cannot be looked at: a career may be saved there.
    dos_save_answer answer;
    int verdict = dos_save_may_replace(dos_path, &answer);
    if (verdict == DOS_SAVE_NEW)
        return ZV_SLOT_EMPTY;
    if (verdict == DOS_SAVE_UNKNOWN) {
        fprintf(stderr, "%s: cannot tell what it holds, %s%s%s%s\n", dos_path, answer.reason,
                *answer.detail ? " (" : "", answer.detail, *answer.detail ? ")" : "");
        console_print("%s: cannot tell what it holds, %s", dos_path, answer.reason);
        return ZV_SLOT_DAMAGED;
    }
    if (size < head_size)
        return ZV_SLOT_DAMAGED;
    // A slot damaged because it cannot be read is named with why, each time it is listed, on
    // standard error and in the console; one whose bytes were read and refused is not.
    uint8_t* image = (uint8_t*)malloc(size);
    if (!image) {
        console_report("%s: listed as damaged, not read, out of memory", dos_path);
        return ZV_SLOT_DAMAGED;
    }
    int read = zv_save_read_exact(dos_path, image, size);
    int ok = read && check(image, size, w);
    if (ok)
        memcpy(head, image, head_size);
    free(image);
    // Something stands at the name, so a file not found there is a link that leads nowhere.
    // Where the file layer has just named it on standard error, only the console is told.
    if (!read && save_open_why != DOS_OPEN_DONE) {
        const char* why = save_open_why == DOS_OPEN_NOT_FOUND ? "a link that leads nowhere" : save_reason;
        if (dos_open_named())
            console_print("%s: listed as damaged, %s", dos_path, why);
        else
            console_report("%s: listed as damaged, %s", dos_path, why);
    }
    return ok ? ZV_SLOT_SAVED : ZV_SLOT_DAMAGED;
}
