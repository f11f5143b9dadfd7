// codemem.h -- memory for machine code written at run time. One block of memory is seen
// through two views: a read-write one the generator writes through and a read-execute one
// the program calls into, so no page is ever writable and executable at once.
#pragma once
#include <cstdint>

struct codemem_block {
    uint8_t* write;          // read-write view; null when the block is not mapped
    const uint8_t* exec;     // read-execute view of the same bytes
    uint32_t size;           // bytes, a whole number of pages
};

// 1 when the generated code of this build can run here (an x86-64 processor).
int codemem_cpu_is_x86_64();
// Maps a block of at least `size` bytes; 1 on success, 0 with the block left empty.
int codemem_alloc(codemem_block* block, uint32_t size);
// Unmaps both views; harmless on an empty block.
void codemem_free(codemem_block* block);
// Tests can make the next allocations fail, as a host without executable memory would.
void codemem_set_refuse(int refuse);
