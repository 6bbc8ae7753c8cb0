#pragma once
// Line storage an indicator keeps across its calculations, so that a recalculation
// writes into memory that is already mapped instead of first-touching a fresh series
// of tens of megabytes. Every series handed out stays held here as well; it is handed
// out again only once no one else holds it, so a caller that keeps a result (a chart
// drawing it, a copy taken by GetResultData) keeps it intact while the next one is
// written elsewhere. Thread-safe.

#include "quotes/CQuoteLineSeries.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace vexil {

class ResultStorage
{
public:
    // Series held at most; beyond them Take hands out series it does not keep.
    static constexpr size_t kMaxHeld = 8;

    // A series of count lines (count >= 0) whose contents are unspecified: the caller
    // writes every line. A held series no one else holds is reused (its capacity
    // kept, released first when far larger than needed); otherwise a new one is made.
    CQuoteLineSeries Take(int32_t count);
    // Series made new by Take so far; a reuse leaves it unchanged.
    int32_t GetAllocationCount() const;
    // Lets go of every held series no one else holds (their memory is freed).
    void ReleaseUnused();

private:
    mutable std::mutex mMutex;
    std::vector<CQuoteLineSeries> mHeld;
    int32_t mAllocations = 0;
};

} // namespace vexil
