// light_shader.cpp -- the generated shading loop of the lighting pass and its plain twin.
// The loop is x86-64 code (System V calls: pixels in rdi, start in esi, count in edx) written
// once into code memory whose writable view is never executable; the table base, the step and
// the level-map row are immediates inside it, rewritten through the writable view.
#include "game/present/light_shader.h"

#include <cstring>
#include <initializer_list>

#include "platform/dos/codemem.h"

typedef void (*shader_fn)(uint8_t* pixels, uint32_t start, int32_t count);

constexpr int SHADER_MAX = 256;

static codemem_block shader_mem;
static int shader_ok;
static int shader_at_base;    // offsets of the three patched immediates
static int shader_at_step;
static int shader_at_row;

static uint8_t* shader_out;
static int shader_len;

static void emit(std::initializer_list<int> bytes)
{
    for (int b : bytes)
        if (shader_len < SHADER_MAX)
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

// The remap of the word in ebx through the light row at rcx, result in r10d.
static void emit_row_remap()
{
    emit({0x0F, 0xB6, 0xC3});                 // movzx eax, bl
    emit({0x44, 0x0F, 0xB6, 0x14, 0x01});     // movzx r10d, byte [rcx+rax]
    emit({0x0F, 0xB6, 0xC7});                 // movzx eax, bh
    emit({0x0F, 0xB6, 0x04, 0x01});           // movzx eax, byte [rcx+rax]
    emit({0xC1, 0xE0, 0x08});                 // shl eax, 8
    emit({0x41, 0x09, 0xC2});                 // or r10d, eax
    emit({0xC1, 0xEB, 0x10});                 // shr ebx, 16
    emit({0x0F, 0xB6, 0xC3});                 // movzx eax, bl
    emit({0x0F, 0xB6, 0x04, 0x01});           // movzx eax, byte [rcx+rax]
    emit({0xC1, 0xE0, 0x10});                 // shl eax, 16
    emit({0x41, 0x09, 0xC2});                 // or r10d, eax
    emit({0x0F, 0xB6, 0xC7});                 // movzx eax, bh
    emit({0x0F, 0xB6, 0x04, 0x01});           // movzx eax, byte [rcx+rax]
    emit({0xC1, 0xE0, 0x18});                 // shl eax, 24
    emit({0x41, 0x09, 0xC2});                 // or r10d, eax
}

// The remap of the word in ebx through the pair table at rcx, result in r10d.
static void emit_pair_remap()
{
    emit({0x0F, 0xB7, 0xC3});                 // movzx eax, bx
    emit({0x44, 0x0F, 0xB7, 0x14, 0x41});     // movzx r10d, word [rcx+rax*2]
    emit({0xC1, 0xEB, 0x10});                 // shr ebx, 16
    emit({0x0F, 0xB7, 0x04, 0x59});           // movzx eax, word [rcx+rbx*2]
    emit({0xC1, 0xE0, 0x10});                 // shl eax, 16
    emit({0x41, 0x09, 0xC2});                 // or r10d, eax
}

static void shader_emit(int pair)
{
    shader_len = 0;
    emit({0x53});                             // push rbx
    emit({0x49, 0xB8});                       // mov r8, table base
    shader_at_base = shader_len;
    emit_u64(0);
    emit({0x49, 0xB9});                       // mov r9, level-map row
    shader_at_row = shader_len;
    emit_u64(0);
    emit({0x85, 0xD2});                       // test edx, edx
    emit({0x7E, 0x00});                       // jle done
    int jle_done = shader_len - 1;
    int loop = shader_len;
    emit({0x89, 0xF0});                       // mov eax, esi
    emit({0xC1, 0xE8, 0x10});                 // shr eax, 16
    emit({0x81, 0xC6});                       // add esi, step
    shader_at_step = shader_len;
    emit_u32(0);
    emit({0x41, 0x0F, 0xB6, 0x04, 0x01});     // movzx eax, byte [r9+rax]
    emit({0x85, 0xC0});                       // test eax, eax
    emit({0x74, 0x00});                       // jz next
    int jz_next = shader_len - 1;
    emit({0xC1, 0xE0, pair ? 0x11 : 0x08});   // shl eax, 17 or 8: the level's table
    emit({0x49, 0x8D, 0x0C, 0x00});           // lea rcx, [r8+rax]
    emit({0x8B, 0x1F});                       // mov ebx, [rdi]
    if (pair)
        emit_pair_remap();
    else
        emit_row_remap();
    emit({0x44, 0x89, 0x17});                 // mov [rdi], r10d
    shader_fix_rel8(jz_next, shader_len);
    emit({0x48, 0x83, 0xC7, 0x04});           // add rdi, 4
    emit({0xFF, 0xCA});                       // dec edx
    emit({0x75, 0x00});                       // jnz loop
    shader_fix_rel8(shader_len - 1, loop);
    shader_fix_rel8(jle_done, shader_len);
    emit({0x5B});                             // pop rbx
    emit({0xC3});                             // ret
}

int zv_light_shader_build(const void* table_base, int pair)
{
    zv_light_shader_free();
    if (!codemem_cpu_is_x86_64() || !codemem_alloc(&shader_mem, SHADER_MAX))
        return 0;
    shader_out = shader_mem.write;
    shader_emit(pair);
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
    memcpy(shader_mem.write + shader_at_base, &v, 8);
}

void zv_light_shader_run(uint8_t* pixels, uint32_t start, int count, uint32_t step,
                         const uint8_t* level_row)
{
    if (!shader_ok)
        return;
    uint64_t row = (uint64_t)(uintptr_t)level_row;
    memcpy(shader_mem.write + shader_at_step, &step, 4);
    memcpy(shader_mem.write + shader_at_row, &row, 8);
    shader_fn fn = (shader_fn)(uintptr_t)shader_mem.exec;
    fn(pixels, start, count);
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
