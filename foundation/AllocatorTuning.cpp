#include "foundation/AllocatorTuning.h"

#include <malloc.h>

#include <mutex>

namespace vexil {

namespace {

constexpr int kMapThreshold = 32 * 1024 * 1024;
constexpr int kTrimThreshold = 128 * 1024 * 1024;

} // namespace

void KeepFreedMemoryForReuse()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Failure only means another allocator is in charge (as under a
        // sanitizer): nothing to tune then.
        ::mallopt(M_MMAP_THRESHOLD, kMapThreshold);
        ::mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    });
}

} // namespace vexil
