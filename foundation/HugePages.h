#pragma once
// Fresh room for large blocks of memory advised to the kernel for transparent huge
// pages before anything touches it. On virtual machines a first touch of a 4 KiB
// page can cost more than writing the whole page; one 2 MiB page costs about the
// same as one 4 KiB page, so a block of tens of megabytes first-written page by page
// pays hundreds of times less. Where the kernel says no (huge pages off, memory
// that is not anonymous), the advice is simply not taken.

#include <cstddef>
#include <vector>

namespace vexil {

// Blocks of fewer bytes are not advised: they hold no whole huge page.
inline constexpr size_t kHugePageBytes = size_t(2) << 20;

// Advises the whole huge pages inside bytes at data.
void AdviseHugePages(void* data, size_t bytes);

// Maps in the whole pages inside bytes at data for writing, in one call to the
// kernel, where it can (Linux 5.14 and later; elsewhere nothing happens). For fresh
// room about to be written whole: each page fault is a trip through the kernel of
// its own, which on virtual machines costs more than clearing the page, so a block
// of tens of megabytes written page by page pays several times what mapping it in
// at once does. Blocks of fewer than kHugePageBytes are left alone.
void MapInForWriting(void* data, size_t bytes);

// Makes room for count items in items, keeping its items: fresh room of
// kHugePageBytes and more is advised before the items are copied into it, and
// mapped in as well when mapIn is set (room the caller fills whole at once).
template <class T>
void ReserveAdvised(std::vector<T>& items, size_t count, bool mapIn = false)
{
    if (items.capacity() >= count)
        return;
    if (count * sizeof(T) < kHugePageBytes)
    {
        items.reserve(count);
        return;
    }
    std::vector<T> grown;
    grown.reserve(count);
    AdviseHugePages(grown.data(), count * sizeof(T));
    if (mapIn)
        MapInForWriting(grown.data(), count * sizeof(T));
    grown.insert(grown.end(), items.begin(), items.end());
    items.swap(grown);
}

} // namespace vexil
