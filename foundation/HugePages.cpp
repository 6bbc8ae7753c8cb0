/*
 * Passes the whole pages inside a caller's block to madvise, rounding the start up and the end
 * down so that partly covered pages at the edges are left out.
 */
#include "foundation/HugePages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

void vexil::AdviseHugePages(void* data, size_t bytes)
{
    if (bytes < kHugePageBytes)
        return;
    const auto start = reinterpret_cast<uintptr_t>(data);
    // With 2 MiB pages, 4 MiB starting at address 3 MiB gives first = 4 MiB and end = 6 MiB: one
    // huge page.
    const uintptr_t first = (start + kHugePageBytes - 1) & ~uintptr_t(kHugePageBytes - 1);
    const uintptr_t end = (start + bytes) & ~uintptr_t(kHugePageBytes - 1);
    // A block that straddles a boundary may hold no whole page: 2 MiB starting at 3 MiB gives
    // first = end = 4 MiB.
    if (end > first)
        (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

void vexil::MapInForWriting(void* data, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    if (bytes < kHugePageBytes)
        return;
    const auto start = reinterpret_cast<uintptr_t>(data);
    const auto page = uintptr_t(::sysconf(_SC_PAGESIZE));
    const uintptr_t first = (start + page - 1) & ~(page - 1);
    const uintptr_t end = (start + bytes) & ~(page - 1);
    if (end > first)
        (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}
