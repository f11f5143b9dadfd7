// fast.h -- the fast path's span loops. span_patch sets the constants loops a and b run with
// until the next triangle; loops c and d take them as arguments.
#pragma once
#include <cstdint>

void span_patch(int32_t du, int32_t dv_sh, int32_t dz11, int32_t tex_mask, int32_t mask_sh);
void span_tex_z_a(uint8_t* dst, uint16_t* zbuf, int32_t count, uint32_t u, uint32_t v_sh,
                  uint32_t z11, const uint8_t* texels, const uint8_t* shade);
void span_tex_z_b(uint8_t* dst, uint16_t* zbuf, int32_t count, uint32_t u, uint32_t v_sh,
                  uint32_t z11, const uint8_t* texels, const uint8_t* shade);
void span_tex_c(uint8_t* dst, uint16_t* zbuf, int32_t count, uint32_t u, uint32_t v_sh,
                int32_t du, int32_t dv_sh, uint32_t z11, int32_t dz11, const uint8_t* texels,
                const uint8_t* shade, uint32_t tex_mask, uint32_t mask_sh);
void span_tex_d(uint8_t* dst, uint16_t* zbuf, int32_t count, uint32_t u, uint32_t v_sh,
                int32_t du, int32_t dv_sh, uint32_t z11, int32_t dz11, const uint8_t* texels,
                const uint8_t* shade, uint32_t tex_mask, uint32_t mask_sh);
