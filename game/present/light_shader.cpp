// light_shader.cpp -- the generated shading loop of the lighting pass and its plain twin.
// The loop is x86-64 code (System V calls: pixels in rdi, start in esi, count in edx) written
// into code memory whose writable view is never executable. Each screen row has its own short
// entry holding that row's constants as immediates (the table base, the level-map row and the
// step), rewritten through the writable view, which loads them into registers and jumps to the
// one shared loop. A row's step never changes and its level-map row only when the camera
// moves, so most calls find their constants already in place: rewriting code the processor
// has just run costs far more than the loop itself on today's machines. The shared loop stays
// in the processor's caches; with a whole loop per row, 30 KB of copies were fetched and
// decoded again every frame, which made the generated path slower than the plain one.
#include "game/present/light_shader.h"

#include <cstring>
#include <initializer_list>

#include "platform/dos/codemem.h"

typedef void (*shader_fn)(uint8_t* pixels, uint32_t start, int32_t count);

constexpr int SHADER_LOOP_MAX = 128;   // bytes for the shared loop
constexpr int SHADER_ENTRY = 32;       // bytes per row's entry
// The entries sit on pages of their own: rewriting bytes near code that is running stalls the
// processor as if that code had changed.
constexpr int SHADER_ENTRIES_AT = 4096;
constexpr int SHADER_MAX = SHADER_ENTRIES_AT + SHADER_ENTRY * ZV_LIGHT_SHADER_COPIES;

static codemem_block shader_mem;
static int shader_ok;
static int shader_at_base;    // offsets of the three patched immediates within an entry
static int shader_at_row;
static int shader_at_step;
static uint32_t shader_step[ZV_LIGHT_SHADER_COPIES];      // what each entry holds now
static const uint8_t* shader_row[ZV_LIGHT_SHADER_COPIES];

static uint8_t* shader_out;
static int shader_len;
static int shader_cap;

static void emit(std::initializer_list<int> bytes)
{
    for (int b : bytes)
        if (shader_len < shader_cap)
            shader_out[shader_len++] = (uint8_t)b;
}

static void emit_u32(uint32_t v)
{
    emit({(int)(v & 255), (int)((v >> 8) & 255), (int)((v >> 16) & 255), (int)(v >> 24)});
}

static void emit_u64(uint64_t v)
{
    emit_u32((uint32_t)v);
    emit_u32((uint32_t)(v >> 32));
}

// A short jump's displacement, filled in once its target is known.
static void shader_fix_rel8(int at, int target)
{
    shader_out[at] = (uint8_t)(int8_t)(target - (at + 1));
}

// The group's four bytes at rdi through the light row at rcx, each loaded, looked up and
// stored on its own: four short chains the processor overlaps, where gathering the bytes into
// one word with shifts and ors made one long chain.
static void emit_row_remap()
{
    for (int k = 0; k < 4; k++) {
        emit({0x0F, 0xB6, 0x47, k});          // movzx eax, byte [rdi+k]
        emit({0x0F, 0xB6, 0x04, 0x01});       // movzx eax, byte [rcx+rax]
        emit({0x88, 0x47, k});                // mov [rdi+k], al
    }
}

// The group's two pixel pairs at rdi through the pair table at rcx, one lookup each.
static void emit_pair_remap()
{
    for (int k = 0; k < 4; k += 2) {
        emit({0x0F, 0xB7, 0x47, k});          // movzx eax, word [rdi+k]
        emit({0x0F, 0xB7, 0x04, 0x41});       // movzx eax, word [rcx+rax*2]
        emit({0x66, 0x89, 0x47, k});          // mov [rdi+k], ax
    }
}

// The shared loop, entered with the table base in r8, the level-map row in r9 and the step
// in r11d. It uses only registers a caller does not expect kept, so it saves nothing. The loop
// itself starts on a 32-byte boundary, where the processor fetches and caches decoded
// instructions in aligned blocks.
static void shader_emit_loop(int pair)
{
    shader_len = 0;
    emit({0x85, 0xD2});                       // test edx, edx
    emit({0x7F, 0x00});                       // jg loop
    int jg_loop = shader_len - 1;
    emit({0xC3});                             // ret
    while (shader_len % 32 != 0)
        emit({0xCC});                         // never reached
    int loop = shader_len;
    shader_fix_rel8(jg_loop, loop);
    emit({0x89, 0xF0});                       // mov eax, esi
    emit({0xC1, 0xE8, 0x10});                 // shr eax, 16
    emit({0x44, 0x01, 0xDE});                 // add esi, r11d
    emit({0x41, 0x0F, 0xB6, 0x04, 0x01});     // movzx eax, byte [r9+rax]
    emit({0x85, 0xC0});                       // test eax, eax
    emit({0x74, 0x00});                       // jz next
    int jz_next = shader_len - 1;
    emit({0xC1, 0xE0, pair ? 0x11 : 0x08});   // shl eax, 17 or 8: the level's table
    emit({0x49, 0x8D, 0x0C, 0x00});           // lea rcx, [r8+rax]
    if (pair)
        emit_pair_remap();
    else
        emit_row_remap();
    shader_fix_rel8(jz_next, shader_len);
    emit({0x48, 0x83, 0xC7, 0x04});           // add rdi, 4
    emit({0xFF, 0xCA});                       // dec edx
    emit({0x75, 0x00});                       // jnz loop
    shader_fix_rel8(shader_len - 1, loop);
    emit({0xC3});                             // ret
}

// A row's entry at `at` bytes into the block: its three constants, then on to the loop.
static void shader_emit_entry(int at)
{
    shader_len = 0;
    emit({0x49, 0xB8});                       // mov r8, table base
    shader_at_base = shader_len;
    emit_u64(0);
    emit({0x49, 0xB9});                       // mov r9, level-map row
    shader_at_row = shader_len;
    emit_u64(0);
    emit({0x41, 0xBB});                       // mov r11d, step
    shader_at_step = shader_len;
    emit_u32(0);
    emit({0xE9});                             // jmp loop (at the start of the block)
    emit_u32((uint32_t)(0 - (at + shader_len + 4)));
}

int zv_light_shader_build(const void* table_base, int pair)
{
    zv_light_shader_free();
    if (!codemem_cpu_is_x86_64() || !codemem_alloc(&shader_mem, SHADER_MAX))
        return 0;
    shader_out = shader_mem.write;
    shader_cap = SHADER_LOOP_MAX;
    shader_emit_loop(pair);
    int fits = shader_len < SHADER_LOOP_MAX;
    shader_cap = SHADER_ENTRY;
    for (int c = 0; c < ZV_LIGHT_SHADER_COPIES && fits; c++) {
        int at = SHADER_ENTRIES_AT + c * SHADER_ENTRY;
        shader_out = shader_mem.write + at;
        shader_emit_entry(at);
        fits = shader_len < SHADER_ENTRY;
        shader_step[c] = 0;
        shader_row[c] = nullptr;
    }
    // Code that outgrew its room is never run.
    if (!fits) {
        codemem_free(&shader_mem);
        return 0;
    }
    shader_ok = 1;
    zv_light_shader_set_base(table_base);
    return 1;
}

void zv_light_shader_free()
{
    codemem_free(&shader_mem);
    shader_ok = 0;
}

int zv_light_shader_built() { return shader_ok; }

void zv_light_shader_set_base(const void* table_base)
{
    if (!shader_ok)
        return;
    uint64_t v = (uint64_t)(uintptr_t)table_base;
    for (int c = 0; c < ZV_LIGHT_SHADER_COPIES; c++)
        memcpy(shader_mem.write + SHADER_ENTRIES_AT + c * SHADER_ENTRY + shader_at_base, &v, 8);
}

void zv_light_shader_patch(int copy, uint32_t step, const uint8_t* level_row)
{
    if (!shader_ok || copy < 0 || copy >= ZV_LIGHT_SHADER_COPIES)
        return;
    uint8_t* code = shader_mem.write + SHADER_ENTRIES_AT + copy * SHADER_ENTRY;
    if (shader_step[copy] != step) {
        memcpy(code + shader_at_step, &step, 4);
        shader_step[copy] = step;
    }
    if (shader_row[copy] != level_row) {
        uint64_t row = (uint64_t)(uintptr_t)level_row;
        memcpy(code + shader_at_row, &row, 8);
        shader_row[copy] = level_row;
    }
}

void zv_light_shader_call(int copy, uint8_t* pixels, uint32_t start, int count)
{
    if (!shader_ok || copy < 0 || copy >= ZV_LIGHT_SHADER_COPIES)
        return;
    shader_fn fn =
        (shader_fn)(uintptr_t)(shader_mem.exec + SHADER_ENTRIES_AT + copy * SHADER_ENTRY);
    fn(pixels, start, count);
}

void zv_light_shader_run(int copy, uint8_t* pixels, uint32_t start, int count, uint32_t step,
                         const uint8_t* level_row)
{
    zv_light_shader_patch(copy, step, level_row);
    zv_light_shader_call(copy, pixels, start, count);
}

void zv_light_table_run(uint8_t* pixels, uint32_t start, int count, uint32_t step,
                        const uint8_t* level_row, const uint8_t (*rows)[256],
                        const uint16_t* pair)
{
    for (int g = 0; g < count; g++, pixels += 4) {
        int level = level_row[start >> 16];
        start += step;
        if (level == 0)
            continue;
        if (pair) {
            const uint16_t* t = pair + ((uint32_t)level << 16);
            uint16_t h[2];
            memcpy(h, pixels, 4);
            h[0] = t[h[0]];
            h[1] = t[h[1]];
            memcpy(pixels, h, 4);
        } else {
            const uint8_t* t = rows[level];
            pixels[0] = t[pixels[0]];
            pixels[1] = t[pixels[1]];
            pixels[2] = t[pixels[2]];
            pixels[3] = t[pixels[3]];
        }
    }
}
