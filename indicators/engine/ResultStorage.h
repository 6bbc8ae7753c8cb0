#pragma once
// Line storage an indicator keeps across its calculations, so that a recalculation
// writes into memory that is already mapped instead of first-touching a fresh series
// of tens of megabytes. Every series handed out stays held here as well; it is handed
// out again only once no one else holds it, so a caller that keeps a result (a chart
// drawing it, a copy taken by GetResultData) keeps it intact while the next one is
// written elsewhere. New series draw their lines from a recycler of released large
// ones, and lines no one holds any more go back to it when the storage lets go of
// them, so that a new indicator writes into mapped memory too. Thread-safe.

#include "quotes/LineRecycler.h"
#include "quotes/CQuoteLineSeries.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace vexil {

class ResultStorage
{
public:
    // Series held at most; beyond them Take hands out series it does not keep. A
    // trading-system plot keeps a result and four side series and writes the next
    // ones (with its rules' series) while a chart still holds the previous ones.
    static constexpr size_t kMaxHeld = 12;

    // recycler null: new series are always allocated and released lines are freed.
    explicit ResultStorage(LineRecycler* recycler = &LineRecycler::Shared());
    // Gives the lines of every held series no one else holds to the recycler.
    ~ResultStorage();
    ResultStorage(const ResultStorage&) = delete;
    ResultStorage& operator=(const ResultStorage&) = delete;

    // A series of count lines (count >= 0) whose contents are unspecified: the caller
    // writes every line. A held series no one else holds is reused (its capacity
    // kept, or exchanged through the recycler when far larger than needed); otherwise
    // a new one is made, with recycled lines when the recycler has some that fit.
    CQuoteLineSeries Take(int32_t count);
    // A series as Take chooses it, holding a copy of source's lines. A series made
    // new is built as the copy: sizing it first would clear every line only to
    // write it again, which doubles what a first calculation of a copying kind writes.
    CQuoteLineSeries TakeCopyOf(const CQuoteLineSeries& source);
    // A series as Take chooses it, with source's dates and every other field 0:
    // each line written once, also in a series made new.
    CQuoteLineSeries TakeDatedLines(const CQuoteLineSeries& source);
    // Series made new by Take so far; a reuse leaves it unchanged.
    int32_t GetAllocationCount() const;
    // Of those, the series whose lines came from the recycler.
    int32_t GetRecycledCount() const;
    // Lets go of every held series no one else holds (their lines go to the recycler).
    void ReleaseUnused();

    // What a kind keeps between calculations besides its output lines (the series it
    // read from other tickers' files, say), one object per tag (the kind's type code).
    // TakeKept hands the object over and leaves none behind (null when there is none),
    // so two calculations sharing this storage never use one object at once; PutKept
    // gives it back. An object must check by itself that it still fits the
    // calculation at hand. At most kMaxKept tags are kept (the oldest put goes).
    static constexpr size_t kMaxKept = 4;
    std::shared_ptr<void> TakeKept(int32_t tag);
    void PutKept(int32_t tag, std::shared_ptr<void> kept);

private:
    // The series Take hands out for wanted lines, not yet sized: its lines are
    // sized and written after the lock is let go (it is held by the caller then, so
    // no other Take chooses it).
    CQuoteLineSeries Choose(size_t wanted);

    LineRecycler* const mRecycler;
    mutable std::mutex mMutex;
    std::vector<CQuoteLineSeries> mHeld;
    std::vector<std::pair<int32_t, std::shared_ptr<void>>> mKept;   // oldest first
    int32_t mAllocations = 0;
    int32_t mRecycled = 0;
};

// Makes items count lines, keeping its lines and capacity; fresh room is advised for
// huge pages as the storage's own series are. For lines made without a storage.
void SizeLines(std::vector<CQuoteLineRec>& items, size_t count);

// Makes items as many lines as dated holds, each with its line's date and every
// other field 0, keeping the capacity items already has. Each line is cleared and
// dated where it lies: a line made aside and copied in whole would make the
// processor forward narrow stores into wide loads, which stalls every line.
void WriteDatedLines(std::vector<CQuoteLineRec>& items, const std::vector<CQuoteLineRec>& dated);

} // namespace vexil
