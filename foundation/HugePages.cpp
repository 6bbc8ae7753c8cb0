#include "foundation/HugePages.h"

#include <sys/mman.h>

#include <cstdint>

void vexil::AdviseHugePages(void* data, size_t bytes)
{
    if (bytes < kHugePageBytes)
        return;
    const auto start = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (start + kHugePageBytes - 1) & ~uintptr_t(kHugePageBytes - 1);
    const uintptr_t end = (start + bytes) & ~uintptr_t(kHugePageBytes - 1);
    if (end > first)
        (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}
