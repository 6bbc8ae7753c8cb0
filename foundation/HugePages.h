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

// Makes room for count items in items, keeping its items: fresh room of
// kHugePageBytes and more is advised before the items are copied into it.
template <class T>
void ReserveAdvised(std::vector<T>& items, size_t count)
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
    grown.insert(grown.end(), items.begin(), items.end());
    items.swap(grown);
}

} // namespace vexil
