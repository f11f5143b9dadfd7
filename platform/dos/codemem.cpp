// codemem.cpp -- the two-view code memory: an anonymous memory file mapped once read-write
// and once read-execute. Writes through the first view are seen by the second at once.
#include "platform/dos/codemem.h"

#include <sys/mman.h>
#include <unistd.h>

static int codemem_refuse;

int codemem_cpu_is_x86_64()
{
#if defined(__x86_64__)
    return 1;
#else
    return 0;
#endif
}

void codemem_set_refuse(int refuse) { codemem_refuse = refuse != 0; }

int codemem_alloc(codemem_block* block, uint32_t size)
{
    if (!block)
        return 0;
    *block = codemem_block{};
    if (codemem_refuse || size == 0)
        return 0;
    long page = sysconf(_SC_PAGESIZE);
    if (page <= 0)
        page = 4096;
    uint32_t bytes = (uint32_t)((size + (uint32_t)page - 1) / (uint32_t)page * (uint32_t)page);
    int fd = memfd_create("zv_code", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    if (ftruncate(fd, bytes) != 0) {
        close(fd);
        return 0;
    }
    void* w = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    void* x = mmap(nullptr, bytes, PROT_READ | PROT_EXEC, MAP_SHARED, fd, 0);
    close(fd);   // the mappings keep the memory alive
    if (w == MAP_FAILED || x == MAP_FAILED) {
        if (w != MAP_FAILED)
            munmap(w, bytes);
        if (x != MAP_FAILED)
            munmap(x, bytes);
        return 0;
    }
    block->write = (uint8_t*)w;
    block->exec = (const uint8_t*)x;
    block->size = bytes;
    return 1;
}

void codemem_free(codemem_block* block)
{
    if (!block || !block->write)
        return;
    munmap(block->write, block->size);
    munmap((void*)block->exec, block->size);
    *block = codemem_block{};
}
